#pragma once
// Placeholder of the device window "Dispositif".

#include <QWidget>

namespace moteur {

class Dispositif : public QWidget
{
    Q_OBJECT
public:
    explicit Dispositif(QWidget *parent = nullptr);
    ~Dispositif() override;

    // Shows the window without blocking; rebuilt at its stored position when
    // it was closed, else only brought to the front.
    void afficherFenetre();
};

} // namespace moteur
