#include "fenetres/dispositif/dispositif.h"

namespace moteur {

Dispositif::Dispositif(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dispositif"));
    setWindowTitle(QStringLiteral("Dispositif"));
}

Dispositif::~Dispositif() = default;

void Dispositif::afficherFenetre()
{
    show();
    raise();
    activateWindow();
}

} // namespace moteur
