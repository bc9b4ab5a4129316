#pragma once
// A view that shows what the port was written follows the journal at
// display rate while something moves, sleeps when nothing does, and is woken
// by the first write after: its timer, its wake-up and its show and hide.
// Each frame reads within a budget of time, so that a run faster than the
// view (delay 0) never holds the interface thread: the view skips the older
// writes as a gap and Escape is taken at once.

#include "modele/budget_image.h"
#include "modele/suivi_banc.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class QWidget;

namespace moteur {

class JournalEcritures;
class ReveilJournal;

class SuiviAffichage : public QObject
{
    Q_OBJECT
public:
    struct Rappels
    {
        // The view to that time, within `budget`; returns how many writes
        // it read.
        std::function<std::uint64_t(std::int64_t instantNs, const BudgetLecture &budget)> avancerJusqua;
        std::function<bool()> auRepos;                // nothing moves before the next write
        std::function<std::uint64_t()> ecrituresVues; // the view's place in the journal
    };

    // Follows `vue` being shown and hidden. Without `reveil` it never sleeps.
    // `periodeRapideMs`: the period while writes come faster than the frames
    // (a picture that changes whole at every frame whatever its rate), when
    // longer than `periodeMs`.
    SuiviAffichage(QWidget *vue, const JournalEcritures &journal, ReveilJournal *reveil, Rappels rappels, int periodeMs,
                   int periodeRapideMs = 0);

    // What a frame may spend reading the journal, a fifth of a frame: the
    // two views and their painting leave the loop free most of the time. It
    // gives the frame the newest writes that a write's cost in the frames
    // before lets it read in that time, and it stops the frame when the time
    // is up (a loaded machine): the rest waits for the next frame.
    static constexpr std::int64_t TEMPS_LECTURE_NS = 3'000'000;

    bool actif() const { return minuterie_.isActive(); }
    int periode() const { return minuterie_.interval(); }
    // Follows again while shown: the model's constants changed, and the
    // needle may move with no write to wake the view.
    void reveiller();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void tic();
    std::uint64_t avancer();

    QWidget *vue_;
    const JournalEcritures &journal_;
    ReveilJournal *reveil_;
    Rappels rappels_;
    QTimer minuterie_;
    int periodeMs_;
    int periodeRapideMs_;
    BudgetImage budget_{TEMPS_LECTURE_NS};
};

} // namespace moteur
