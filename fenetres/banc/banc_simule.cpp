#include "fenetres/banc/banc_simule.h"

#include "port/registre_simule.h"

namespace moteur {

BancSimule::BancSimule(const RegistreSimule &registre, QWidget *parent) : QWidget(parent), registre_(registre)
{
    setObjectName(QStringLiteral("BancSimule"));
    setWindowTitle(QStringLiteral("Banc simulé"));
}

BancSimule::~BancSimule() = default;

} // namespace moteur
