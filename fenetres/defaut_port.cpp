/*
 * Turns port faults into a warning box on the interface thread. installer() registers a handler
 * that copies the port name and reason into QStrings and passes signaler() to the interface thread
 * through confierAuFil. signaler() counts every fault, emits defautSignale and opens one
 * non-blocking, application-modal box, opening none while one is still up. message() gives the
 * repeated wording once the count exceeds one. The destructor clears the handler before it deletes
 * any open box.
 */
#include "fenetres/defaut_port.h"
#include "port_serie/passage.h"

#include "fenetres/commun.h"

#include <QMessageBox>

namespace moteur {

SignaleurDefauts::SignaleurDefauts(QObject *parent) : QObject(parent)
{
}

SignaleurDefauts::~SignaleurDefauts()
{
    // Cleared first, so the handler, which captures this, is no longer called once the object
    // goes.
    definirGestionnaireDefaut({});
    // boite_ is a QPointer: it becomes null once the box closes and deletes itself.
    if (boite_)
        delete boite_;
}

void SignaleurDefauts::installer()
{
    definirGestionnaireDefaut([this](ErreurPort, const std::string &nom, const std::string &raison) {
        // Converted on the faulting thread, so the queued lambda holds its own QString copies
        // rather than the caller's strings.
        const QString n = QString::fromStdString(nom);
        const QString r = QString::fromStdString(raison);
        confierAuFil(this, [this, n, r] { signaler(n, r); });
    });
}

QString SignaleurDefauts::message(const QString &nom, const QString &raison, bool repete)
{
    // "au port …": "à le port" is not French.
    const QString port = nom.isEmpty() ? QStringLiteral("au port parallèle") : QStringLiteral("au port %1").arg(nom);
    if (repete)
        return QStringLiteral("Le port ne répond toujours pas : l'accès %1 a encore échoué (%2).\n\n"
                              "Les lignes ne suivent plus ce que montre le programme. Vérifiez le câble et le "
                              "port, ou relancez le programme avec --port simulation.")
            .arg(port, raison);
    return QStringLiteral("L'accès %1 a échoué : %2.\n\n"
                          "La dernière commande n'a peut-être pas atteint les lignes ; l'affichage n'a pas été "
                          "changé et une séquence en cours a été arrêtée. Le programme reste utilisable.")
        .arg(port, raison);
}

void SignaleurDefauts::signaler(const QString &nom, const QString &raison)
{
    ++defauts_;
    if (boite_)
        return; // one box at a time: the user already knows
    // The count grows even while a box is open: after faults 1 and 2 under one box, fault 3 finds
    // defauts_ at 3 and gets the repeated text.
    const QString texte = message(nom, raison, defauts_ > 1);
    emit defautSignale(texte);
    boite_ = new BoiteMessage(QMessageBox::Warning, QStringLiteral("Port parallèle"), texte, QMessageBox::Ok);
    // Deleted on close, which nulls boite_ so the next fault can open a box; show() rather than
    // exec() leaves the interface thread running.
    boite_->setAttribute(Qt::WA_DeleteOnClose);
    boite_->setWindowModality(Qt::ApplicationModal);
    boite_->show();
}

} // namespace moteur
