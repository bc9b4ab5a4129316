/*
 * A timer calls tic while the view is shown, and hiding the view stops it. Each tic moves the view
 * along the journal within a time budget and shortens or lengthens the period. Once the view is at
 * rest and the journal accepts a wake-up request, the timer stops. The waker's signal then
 * restarts it through reveiller.
 */
#include "fenetres/suivi_affichage.h"

#include "fenetres/reveil_journal.h"
#include "port/journal.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace moteur {

// periodeRapideMs_ is never shorter than periodeMs, so the default 0 leaves a single period.
SuiviAffichage::SuiviAffichage(QWidget *vue, const JournalEcritures &journal, ReveilJournal *reveil, Rappels rappels,
                               int periodeMs, int periodeRapideMs)
    : QObject(vue),
      vue_(vue),
      journal_(journal),
      reveil_(reveil),
      rappels_(std::move(rappels)),
      periodeMs_(periodeMs),
      periodeRapideMs_(std::max(periodeMs, periodeRapideMs))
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
            // Showing the view catches up at once instead of waiting a whole period.
            minuterie_.start(periodeMs_);
            avancer();
        } else if (evenement->type() == QEvent::Hide) {
            minuterie_.stop();
        }
    }
    return QObject::eventFilter(objet, evenement);
}

std::uint64_t SuiviAffichage::avancer()
{
    const std::int64_t debut = JournalEcritures::maintenantNs();
    const std::int64_t echeance = debut + TEMPS_LECTURE_NS;
    // The frame may read at most budget_.ecritures() writes, and it stops as soon as
    // TEMPS_LECTURE_NS has passed since debut.
    const std::uint64_t lues = rappels_.avancerJusqua(
        debut, {budget_.ecritures(), [echeance] { return JournalEcritures::maintenantNs() >= echeance; }});
    // The writes read and the time they took set the count allowed to the next frame.
    budget_.noter(lues, JournalEcritures::maintenantNs() - debut);
    return lues;
}

void SuiviAffichage::tic()
{
    // Two writes or more since the last frame: the next one comes later.
    const int periode = avancer() >= 2 ? periodeRapideMs_ : periodeMs_;
    // The interval is set only when it changes.
    if (minuterie_.interval() != periode)
        minuterie_.setInterval(periode);
    // Nothing to show until the next write: sleep, unless one came meanwhile.
    if (reveil_ && rappels_.auRepos() && journal_.demanderReveil(rappels_.ecrituresVues()))
        minuterie_.stop();
}

void SuiviAffichage::reveiller()
{
    // Only a shown, sleeping view restarts: a running timer already follows the journal, and a
    // hidden view restarts on Show.
    if (vue_->isVisible() && !minuterie_.isActive()) {
        avancer();
        minuterie_.start(periodeMs_);
    }
}

} // namespace moteur
