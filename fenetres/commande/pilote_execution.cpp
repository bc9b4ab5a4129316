/*
 * Runs a sequence for one window and holds the whole program still while it plays. demarrer() puts
 * the hint in the title, installs a filter on every object's events, stops marked views' windows
 * from taking the focus and records the start, then plays the plan on a worker thread, or inline
 * when synchrone_. The thread queues terminer() back to this object, which joins it, undoes each
 * of these steps and emits terminee. While enCours_, eventFilter() swallows Close and all input
 * except Escape (which stops the run), pointer events on marked views and input aimed at the
 * exempted stop button.
 */
#include "fenetres/commande/pilote_execution.h"
#include "port_serie/passage.h"

#include "modele/registre_executions.h"
#include "port/journal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWindow>
#include <QWindow>
#include <QWidget>
#include <QWindow>

namespace moteur {

namespace {

// First, so that a narrow title bar does not elide it.
const QString INDICATION_TITRE = QStringLiteral("Échap pour arrêter — ");

// Input that would let the user act while a run holds the program.
bool estUneEntree(QEvent::Type type)
{
    // Only these kinds are held back; paint, timer and resize events pass, so every window keeps
    // drawing during a run.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

// Set by laisserPasserPendantExecution(); read on the target widget and each of its ancestors up
// to its window.
const char *const ENTREE_LIBRE = "moteur_entreeLibrePendantExecution";

// Touch, tablet and drag are not here, so they stay refused even over a marked view.
bool estPointeur(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// The widget a pointer event is for: the toolkit gives it to the window
// first, then to the widget under the pointer.
QWidget *destinataire(QObject *objet, QEvent *evenement)
{
    if (auto *widget = qobject_cast<QWidget *>(objet))
        return widget;
    // A window's surface gets the event before its widgets, with a position in that window's
    // coordinates; childAt() gives the deepest child there, or the top-level itself.
    auto *fenetre = qobject_cast<QWindow *>(objet);
    if (!fenetre)
        return nullptr;
    // Called only after estPointeur() has accepted the type, so the event is a single-point one.
    const QPoint position = static_cast<QSinglePointEvent *>(evenement)->position().toPoint();
    for (QWidget *haut : QApplication::topLevelWidgets()) {
        if (haut->windowHandle() == fenetre) {
            QWidget *enfant = haut->childAt(position);
            return enfant ? enfant : haut;
        }
    }
    return nullptr;
}

bool entreeLibre(QObject *objet, QEvent *evenement)
{
    // The walk stops at the window: a mark on a widget frees its children, never another window.
    for (QWidget *w = destinataire(objet, evenement); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(ENTREE_LIBRE).toBool())
            return true;
    }
    return false;
}

bool estEchap(QEvent *evenement)
{
    if (evenement->type() == QEvent::KeyPress)
        return static_cast<QKeyEvent *>(evenement)->key() == Qt::Key_Escape;
    if (evenement->type() == QEvent::Shortcut)
        return static_cast<QShortcutEvent *>(evenement)->key() == QKeySequence(Qt::Key_Escape);
    return false;
}

} // namespace

PiloteExecution::PiloteExecution(QWidget *fenetre, OptionsExecution options)
    : fenetre_(fenetre),
      cadence_(options.cadence ? std::move(options.cadence) : std::make_shared<CadenceReelle>()),
      synchrone_(options.synchrone)
{
}

PiloteExecution::~PiloteExecution()
{
    // A joinable thread means a run is still playing and arret_ was set by demarrer(); the join
    // must come before the filter goes.
    if (fil_.joinable()) {
        arret_->demander();
        fil_.join();
    }
    // Posted ends die with this object; the filter must not outlive it.
    if (enCours_) {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
        rendreLeFocus();
    }
}

// Skipped: windows with no native surface, the run's own window, and windows that already refuse
// the focus, so that rendreLeFocus() clears only flags set here.
void PiloteExecution::garderLeFocus()
{
    // The windows whose views take the pointer during a run would take the
    // focus with a click: they refuse it until the run ends, so that Escape
    // keeps reaching the window that started the run.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QWindow *surface = w->windowHandle();
        if (!surface || w == fenetre_->window() || (surface->flags() & Qt::WindowDoesNotAcceptFocus))
            continue;
        // A window qualifies when it, or any widget inside it, carries the mark.
        bool libre = w->property(ENTREE_LIBRE).toBool();
        for (const QWidget *enfant : w->findChildren<QWidget *>())
            libre = libre || enfant->property(ENTREE_LIBRE).toBool();
        if (!libre)
            continue;
        surface->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        sansFocus_.append(w);
    }
}

void PiloteExecution::rendreLeFocus()
{
    // QPointer lets a window deleted during the run be skipped.
    for (const QPointer<QWidget> &w : std::as_const(sansFocus_)) {
        if (w && w->windowHandle())
            w->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    sansFocus_.clear();
}

bool PiloteExecution::demarrer(PlanSequence plan)
{
    if (enCours_)
        return false;
    // Set first, so a second call during this run returns false.
    enCours_ = true;
    titre_ = fenetre_->windowTitle();
    fenetre_->setWindowTitle(INDICATION_TITRE + titre_);
    minuterie_.emplace();
    QCoreApplication::instance()->installEventFilter(this);
    garderLeFocus();
    // Before the thread's first write.
    registreExecutions().debut(journalEcritures().total(), plan.pas);

    // A new stop request for each run, so an earlier stop does not end this one.
    arret_ = std::make_shared<ArretSequence>();
    if (synchrone_) {
        // Here terminer() and terminee run before demarrer() returns.
        terminer(jouerSequence(plan, *cadence_, *arret_));
        return true;
    }
    // The clock and stop request are captured as shared pointers, so the thread holds references
    // of its own.
    fil_ = std::thread([this, plan = std::move(plan), cadence = cadence_, arret = arret_] {
        reveilsPrecis();
        const FinSequence fin = jouerSequence(plan, *cadence, *arret);
        // Queued to this object, which joins the thread before it goes away.
        confierAuFil(this, [this, fin] { terminer(fin); });
    });
    return true;
}

void PiloteExecution::arreter()
{
    // arret_ is null before the first run.
    if (enCours_ && arret_)
        arret_->demander();
}

void PiloteExecution::terminer(FinSequence fin)
{
    // After the join, every write of the run is done before the end count is taken.
    if (fil_.joinable())
        fil_.join();
    registreExecutions().fin(journalEcritures().total());
    QCoreApplication::instance()->removeEventFilter(this);
    rendreLeFocus();
    minuterie_.reset();
    // Cleared before the signal, so a handler may start the next run at once.
    enCours_ = false;
    fenetre_->setWindowTitle(titre_);
    derniereFin_ = fin;
    emit terminee(fin);
}

bool PiloteExecution::eventFilter(QObject *objet, QEvent *evenement)
{
    if (!enCours_)
        return QObject::eventFilter(objet, evenement);
    const QEvent::Type type = evenement->type();
    // ignore() as well as true: no window closes during a run.
    if (type == QEvent::Close) {
        evenement->ignore();
        return true;
    }
    // Non-input events go on as usual.
    if (!estUneEntree(type))
        return false;
    // Checked before the other rules, so Escape stops the run from any window and goes no further.
    if (estEchap(evenement)) {
        arreter();
        return true;
    }
    // The pointer on the views marked to follow a run (pan, zoom, cursor).
    if (estPointeur(type) && entreeLibre(objet, evenement))
        return false;
    // Every other input is swallowed unless it is meant for the stop button.
    return !pourLeBoutonArret(objet, evenement);
}

bool PiloteExecution::pourLeBoutonArret(QObject *objet, QEvent *evenement) const
{
    QWidget *bouton = boutonArret_;
    // A hidden or disabled button is given nothing.
    if (!bouton || !bouton->isVisible() || !bouton->isEnabled())
        return false;
    // The window's surface gets the event first, then hands it to the widget.
    const QWindow *surface = bouton->window()->windowHandle();
    switch (evenement->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (objet == bouton)
            return true;
        // Otherwise only the event reaching the button's own window surface counts, and only when
        // the widget under the pointer is the button itself.
        if (!surface || objet != surface)
            return false;
        const QPoint ou = static_cast<QMouseEvent *>(evenement)->position().toPoint();
        return bouton->window()->childAt(ou) == bouton;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int touche = static_cast<QKeyEvent *>(evenement)->key();
        const bool clique = touche == Qt::Key_Space || touche == Qt::Key_Return || touche == Qt::Key_Enter;
        // Only the keys that click a focused button, whether sent to the button or to its window's
        // surface.
        return clique && bouton->hasFocus() && (objet == bouton || (surface && objet == surface));
    }
    default:
        return false;
    }
}

void PiloteExecution::laisserPasserPendantExecution(QWidget *widget)
{
    // The mark stays after the run and frees the widget in every later one.
    widget->setProperty(ENTREE_LIBRE, true);
}

} // namespace moteur
