#pragma once
// The control of a sequence run, apart from the window that starts it. For
// the length of a run it holds: the worker thread that plays it, a filter on
// the whole program's input (only Escape acts, and stops the run; no window
// closes; one stop button may be exempted), the fine timer resolution and the
// hint in the window's title.

#include "modele/sequence.h"
#include "port/minuterie.h"

#include <QObject>
#include <QPointer>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

class QWidget;

namespace moteur {

// What a test changes in the runs; the defaults are the program's.
struct OptionsExecution
{
    // The clock of the runs; none: the system's (CadenceReelle).
    std::shared_ptr<Cadence> cadence;
    // True: a run plays inside demarrer(), on the calling thread.
    bool synchrone = false;
};

class PiloteExecution : public QObject
{
    Q_OBJECT
public:
    // `fenetre` shows the hint in its title during a run; it must outlive
    // the controller.
    explicit PiloteExecution(QWidget *fenetre, OptionsExecution options = {});
    // Stops a run in progress, waits for its thread and gives the input
    // back, without a signal.
    ~PiloteExecution() override;

    // Starts playing `plan`; false, and nothing done, during a run.
    bool demarrer(PlanSequence plan);
    bool enCours() const { return enCours_; }
    // Asks the run in progress to stop, as Escape does; the engine writes
    // the closing 0 and `terminee` follows. Nothing without a run.
    void arreter();
    // The one control that takes input during a run, a stop button: a mouse
    // pointer over it, and the keys that click it while it has the focus.
    // Its click must call arreter(). Forgotten when it is deleted.
    void exempter(QWidget *boutonArret) { boutonArret_ = boutonArret; }

    // How the last run ended (Terminee before any).
    FinSequence derniereFin() const { return derniereFin_; }

    // Lets the pointer and wheel reach `widget` and its children during a
    // run: views that change no port and no other window (the timing
    // diagram's pan, zoom and cursor). Keys other than Escape stay refused.
    static void laisserPasserPendantExecution(QWidget *widget);

signals:
    // The run has ended: input is taken again and the title is back.
    void terminee(moteur::FinSequence fin);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void terminer(FinSequence fin);
    bool pourLeBoutonArret(QObject *objet, QEvent *evenement) const;
    void garderLeFocus();
    void rendreLeFocus();

    QWidget *fenetre_;
    std::shared_ptr<Cadence> cadence_;
    bool synchrone_;
    bool enCours_ = false;
    QString titre_; // the window's title before the hint
    QPointer<QWidget> boutonArret_;
    QList<QPointer<QWidget>> sansFocus_; // windows that refuse the focus for the run
    std::shared_ptr<ArretSequence> arret_;
    std::thread fil_;
    std::optional<ResolutionMinuterieFine> minuterie_;
    FinSequence derniereFin_ = FinSequence::Terminee;
};

} // namespace moteur
