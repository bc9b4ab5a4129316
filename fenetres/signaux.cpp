/*
 * Turns the end signals into a Qt signal. installerSignauxDeFin gives a descriptor, a notifier
 * watches it from the event loop, and lire emits finDemandee for each signal read.
 */
#include "fenetres/signaux.h"

#include "port/processus.h"

#include <QSocketNotifier>

namespace moteur {

GardienSignaux::GardienSignaux(QObject *parent) : QObject(parent), descripteur_(installerSignauxDeFin())
{
    if (descripteur_ < 0)
        return;
    notificateur_ = new QSocketNotifier(descripteur_, QSocketNotifier::Read, this);
    connect(notificateur_, &QSocketNotifier::activated, this, &GardienSignaux::lire);
}

GardienSignaux::~GardienSignaux()
{
    delete notificateur_;
    if (descripteur_ >= 0)
        retirerSignauxDeFin();
}

void GardienSignaux::lire()
{
    // Reads until lireSignalDeFin returns 0, so that signals arriving together each give one emit.
    while (const int signal = lireSignalDeFin(descripteur_))
        emit finDemandee(signal);
}

} // namespace moteur
