#pragma once
// A view that shows what the port was written follows the journal at
// display rate while something moves, sleeps when nothing does, and is woken
// by the first write after: its timer, its wake-up and its show and hide.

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
        std::function<void(std::int64_t instantNs)> avancerJusqua; // the view to that time
        std::function<bool()> auRepos;                          // nothing moves before the next write
        std::function<std::uint64_t()> ecrituresVues;           // the view's place in the journal
    };

    // Follows `vue` being shown and hidden. Without `reveil` it never sleeps.
    SuiviAffichage(QWidget *vue, const JournalEcritures &journal, ReveilJournal *reveil, Rappels rappels,
                   int periodeMs);

    bool actif() const { return minuterie_.isActive(); }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void tic();
    void reveiller();

    QWidget *vue_;
    const JournalEcritures &journal_;
    ReveilJournal *reveil_;
    Rappels rappels_;
    QTimer minuterie_;
};

} // namespace moteur
