#include "fenetres/commande/commande.h"

namespace moteur {

Commande::Commande(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Commande"));
    setWindowTitle(QStringLiteral("Commande automatique"));
}

Commande::~Commande() = default;

void Commande::afficherFenetre()
{
    show();
    raise();
    activateWindow();
}

} // namespace moteur
