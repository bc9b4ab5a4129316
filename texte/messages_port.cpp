/*
 * Builds the French messages shown when opening a parallel port or a board fails. A switch on the
 * error picks the remedy, and some cases differ between Windows and other systems. The message
 * gives the device and the system's reason, then the remedy, then what the user can do next.
 */
#include "texte/messages_port.h"

namespace moteur {

QString messageEchecOuverture(const QString &nom, ErreurPort erreur, const QString &raison)
{
    QString remede;
    switch (erreur) {
#ifdef _WIN32
    case ErreurPort::PermissionRefusee:
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Installez une fois, en tant qu'administrateur, le pilote d'accès au port livré "
                                "avec sa bibliothèque, et placez la bibliothèque à côté du programme.");
        break;
#else
    case ErreurPort::PermissionRefusee:
        remede = QStringLiteral("Pour utiliser le port sans être administrateur, ajoutez votre compte au groupe "
                                "« lp » (sudo adduser $USER lp), puis fermez la session et rouvrez-la.");
        break;
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Vérifiez que l'ordinateur a un port parallèle et que ses modules sont chargés "
                                "(sudo modprobe parport_pc ppdev).");
        break;
#endif
    // A busy port and a timeout share one remedy: another program is holding the port.
    case ErreurPort::PortOccupe:
    case ErreurPort::DelaiDepasse:
        remede = QStringLiteral("Un autre programme (une imprimante, par exemple) utilise le port : fermez-le, "
                                "puis relancez ce programme.");
        break;
    // Every other error, including those the platform's cases leave out, gets the generic advice.
    default:
        remede = QStringLiteral("Vérifiez le port et son câble, puis relancez ce programme.");
        break;
    }
    // Paragraphs are separated by blank lines: the reason, the remedy, then the choice between the
    // simulated register and quitting.
    return QStringLiteral("Le port parallèle %1 n'a pas pu être ouvert : %2.\n\n%3\n\n"
                          "Vous pouvez continuer avec le registre simulé (le banc est alors montré à l'écran) "
                          "ou quitter.")
        .arg(nom, raison, remede);
}

QString messageEchecCarte(const QString &nom, ErreurPort erreur, const QString &raison, bool enCours)
{
    QString remede;
    switch (erreur) {
#ifndef _WIN32
    case ErreurPort::PermissionRefusee:
        remede = QStringLiteral("Pour utiliser la carte sans être administrateur, ajoutez votre compte au groupe "
                                "« dialout » (sudo adduser $USER dialout), puis fermez la session et rouvrez-la.");
        break;
#endif
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Vérifiez que la carte est branchée et le nom de son port (/dev/ttyACM0 ou "
                                "/dev/ttyUSB0 sous Linux, COM3 par exemple sous Windows).");
        break;
    case ErreurPort::PortOccupe:
    case ErreurPort::DelaiDepasse:
        remede = QStringLiteral("Un autre programme (le moniteur série de l'IDE Arduino, par exemple) utilise le "
                                "port : fermez-le, puis réessayez.");
        break;
    // The board answered, but not as expected, so the remedy is to load the firmware the program
    // talks to.
    case ErreurPort::ReponseInattendue:
        remede = QStringLiteral("Chargez dans la carte le programme StandardFirmata (IDE Arduino : Fichier › "
                                "Exemples › Firmata › StandardFirmata, puis Téléverser), puis réessayez.");
        break;
    case ErreurPort::BrocheAbsente:
        remede = QStringLiteral("Câblez les lignes D0 à D3 sur quatre de ces sorties et donnez-les au lancement "
                                "avec l'option --broches (par exemple moteur-pas-a-pas --broches 2,3,4,5), puis "
                                "réessayez.");
        break;
    default:
        remede = QStringLiteral("Vérifiez la carte et son câble USB, puis réessayez.");
        break;
    }
    // When asked for from the bench view, the simulated register simply carries on. Otherwise the
    // user chooses whether to continue or quit.
    const QString suite = enCours ? QStringLiteral("Le registre simulé reste utilisé.")
                                  : QStringLiteral("Vous pouvez continuer avec le registre simulé (le banc est alors "
                                                   "montré à l'écran) ou quitter.");
    return QStringLiteral("La carte %1 n'a pas pu être ouverte : %2.\n\n%3\n\n%4").arg(nom, raison, remede, suite);
}

} // namespace moteur
