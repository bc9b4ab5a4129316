#include "fenetres/suivi_affichage.h"

#include "fenetres/reveil_journal.h"
#include "port/journal.h"

#include <QEvent>
#include <QWidget>

namespace moteur {

SuiviAffichage::SuiviAffichage(QWidget *vue, const JournalEcritures &journal, ReveilJournal *reveil, Rappels rappels,
                               int periodeMs)
    : QObject(vue), vue_(vue), journal_(journal), reveil_(reveil), rappels_(std::move(rappels))
{
    minuterie_.setInterval(periodeMs);
    minuterie_.setTimerType(Qt::PreciseTimer);
    connect(&minuterie_, &QTimer::timeout, this, &SuiviAffichage::tic);
    if (reveil_)
        connect(reveil_, &ReveilJournal::ecritureArrivee, this, &SuiviAffichage::reveiller);
    vue_->installEventFilter(this);
}

bool SuiviAffichage::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == vue_) {
        if (evenement->type() == QEvent::Show) {
            minuterie_.start();
            rappels_.avancerJusqua(JournalEcritures::maintenantNs());
        } else if (evenement->type() == QEvent::Hide) {
            minuterie_.stop();
        }
    }
    return QObject::eventFilter(objet, evenement);
}

void SuiviAffichage::tic()
{
    rappels_.avancerJusqua(JournalEcritures::maintenantNs());
    // Nothing to show until the next write: sleep, unless one came meanwhile.
    if (reveil_ && rappels_.auRepos() && journal_.demanderReveil(rappels_.ecrituresVues()))
        minuterie_.stop();
}

void SuiviAffichage::reveiller()
{
    if (vue_->isVisible() && !minuterie_.isActive()) {
        rappels_.avancerJusqua(JournalEcritures::maintenantNs());
        minuterie_.start();
    }
}

} // namespace moteur
