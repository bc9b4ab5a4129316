#pragma once
// Placeholder of the simulated bench view "Banc simulé".

#include <QWidget>

namespace moteur {

class RegistreSimule;

class BancSimule : public QWidget
{
    Q_OBJECT
public:
    explicit BancSimule(const RegistreSimule &registre, QWidget *parent = nullptr);
    ~BancSimule() override;

private:
    const RegistreSimule &registre_;
};

} // namespace moteur
