#pragma once
// Placeholder of the sequence window "Commande automatique".

#include <QWidget>

namespace moteur {

class Commande : public QWidget
{
    Q_OBJECT
public:
    explicit Commande(QWidget *parent = nullptr);
    ~Commande() override;

    // Shows the window without blocking; loads it first when it is not
    // loaded (never opened, or closed), else only brings it to the front.
    void afficherFenetre();
};

} // namespace moteur
