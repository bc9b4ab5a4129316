/*
 * Implements the timing diagram's canvas. Each setter changes its state and then calls
 * demanderImage, which either repaints at once or arms a single-shot timer, depending on what the
 * last frame cost. paintEvent paints the traces through the toile, then the overlay, then the
 * measuring cursors, and times itself for that throttle. The mouse events choose between dragging
 * a measuring cursor, panning the view, placing a cursor on the axis or only moving the cursor
 * line. Following, set by suit_ and finSuivieMs_, keeps the right edge on the last recorded time,
 * and every zoom or pan by the user turns it off.
 */
#include "fenetres/chronogramme/vue_chronogramme.h"

#include "images/chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "texte/lecture_curseur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace moteur {

namespace {
// Room left after the last time when following.
constexpr double MARGE_SUIVI = 12.0;

// Read on the steady clock, the same clock as origineNs.
std::int64_t maintenantNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

VueChronogramme::VueChronogramme(const HistoriqueChronogramme &historique, std::int64_t origineNs, QWidget *parent)
    : QWidget(parent), historique_(historique), origineNs_(origineNs)
{
    setObjectName(QStringLiteral("vueChronogramme"));
    setAccessibleName(QStringLiteral("Chronogramme des lignes D0 à D3, des courants et des caps"));
    // Tracking delivers mouseMoveEvent with no button pressed, so the cursor line and its reading
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt clears nothing before paintEvent, so each frame must cover every pixel of the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setCursor(Qt::CrossCursor);
    PiloteExecution::laisserPasserPendantExecution(this);
    imageReportee_.setSingleShot(true);
    // qOverload picks the argument-free update() among its overloads. A timeout then repaints the
    // whole widget.
    connect(&imageReportee_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void VueChronogramme::demanderImage()
{
    // A frame may start no sooner than twice the last frame's cost after that frame ended. For
    // example, a frame of 30 ms that ended at T allows the next one at T + 60 ms, so painting
    // takes 30 of every 90 ms. Both values start at 0, so the first request repaints at once.
    const std::int64_t libre = finImageNs_ + 2 * coutImageNs_;
    const std::int64_t maintenant = maintenantNs();
    if (maintenant >= libre)
        update();
    else if (!imageReportee_.isActive())
        imageReportee_.start(int((libre - maintenant + 999'999) / 1'000'000));
}

double VueChronogramme::largeurTraces() const
{
    // The width never drops below 1 pixel, even when the labels take the whole widget. The time
    // conversions therefore never get a zero or negative width.
    return std::max(1.0, width() - chronogramme::largeurEtiquettes);
}

bool VueChronogramme::poserVue(const VueTemps &vue)
{
    const VueTemps alignee = vue.alignee();
    // Both values are compared after alignment, so a request that aligns to the current view
    // changes nothing and returns false.
    if (alignee.debutMs == vue_.debutMs && alignee.msParPixel == vue_.msParPixel)
        return false;
    vue_ = alignee;
    return true;
}

void VueChronogramme::definirSurcouche(Surcouche surcouche)
{
    surcouche_ = std::move(surcouche);
    demanderImage();
}

void VueChronogramme::definirVue(const VueTemps &vue)
{
    // Following a still history: nothing to paint again.
    if (!poserVue(vue))
        return;
    // The view moved under a still pointer, so the cursor line's time and reading are recomputed
    // at the same x.
    if (xCurseur_)
        placerCurseur(*xCurseur_);
    demanderImage();
}

void VueChronogramme::definirSuivi(bool suivre)
{
    // Returning here means suiviChange is emitted only on a real change.
    if (suit_ == suivre)
        return;
    suit_ = suivre;
    // Turning following on jumps at once to the last end that was recorded.
    if (suit_)
        suivreJusqua(finSuivieMs_);
    emit suiviChange(suit_);
}

void VueChronogramme::suivreJusqua(double finMs)
{
    // The end is stored even while not following, so that turning following on later, or
    // allerALaFin, goes straight to it.
    finSuivieMs_ = finMs;
    if (suit_)
        definirVue(vue_.suivant(finMs, largeurTraces(), MARGE_SUIVI));
}

void VueChronogramme::definirAiguilleSimulee(bool simulee)
{
    aiguilleSimulee_ = simulee;
    demanderImage();
}

void VueChronogramme::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    OptionsPeinture options;
    options.aiguilleSimulee = aiguilleSimulee_;
    options.curseurMs = curseurMs_;
    options.origineNs = origineNs_;
    const std::int64_t debut = maintenantNs();
    // Paint order matters: traces first, then the overlay, then the measuring cursors on top of
    // both.
    toile_.peindre(p, size(), devicePixelRatioF(), historique_, vue_, options);
    if (surcouche_)
        surcouche_(p, size());
    peindreCurseursMesure(p, size(), vue_, curseurs_);
    finImageNs_ = maintenantNs();
    // The measured cost covers the overlay and the cursors as well. demanderImage uses it to space
    // the next frame.
    coutImageNs_ = finImageNs_ - debut;
}

void VueChronogramme::placerCurseur(double x)
{
    xCurseur_ = x;
    const double dansTraces = x - chronogramme::largeurEtiquettes;
    // Over the labels there is no time, so the reading is emptied, as when the pointer leaves.
    if (dansTraces < 0) {
        curseurMs_.reset();
        emit curseurChange(QString());
    } else {
        curseurMs_ = vue_.tempsA(dansTraces);
        // A pointer to the step is passed only when one lies under the instant, and null
        // otherwise.
        const std::optional<EvenementPas> pas = survol_.pasA(historique_, instantDe(*curseurMs_, origineNs_));
        emit curseurChange(texteCurseur(historique_, *curseurMs_, aiguilleSimulee_, origineNs_, pas ? &*pas : nullptr));
    }
    demanderImage();
}

void VueChronogramme::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() != Qt::LeftButton)
        return;
    const QPointF ou = evenement->position();
    xGlisse_ = ou.x();
    // A cursor's line is taken where it is, then follows the pointer; the
    // labels hide those before the view.
    const bool dansTraces = ou.x() >= chronogramme::largeurEtiquettes;
    // An existing cursor under the pointer is taken first. Over the labels nothing can be grabbed.
    curseurGlisse_ = dansTraces ? curseurSous(ou.x(), vue_, curseurs_) : 0;
    // After grabbing a cursor, the drag goes on in mouseMoveEvent. A press off the axis returns
    // with xGlisse_ set and no cursor grabbed, so the following moves pan the view.
    if (curseurGlisse_ || !dansTraces || !chronogramme::surAxe(ou.y(), size()))
        return;
    // On the axis: cursor 1, then 2, then the nearer one comes there.
    const double t = vue_.tempsA(ou.x() - chronogramme::largeurEtiquettes);
    if (!curseurs_.t1Ms)
        curseurGlisse_ = 1;
    else if (!curseurs_.t2Ms)
        curseurGlisse_ = 2;
    else
        curseurGlisse_ = std::abs(*curseurs_.t1Ms - t) <= std::abs(*curseurs_.t2Ms - t) ? 1 : 2;
    CurseursMesure c = curseurs_;
    c.placer(curseurGlisse_, t);
    definirCurseursMesure(c);
}

void VueChronogramme::mouseMoveEvent(QMouseEvent *evenement)
{
    const double x = evenement->position().x();
    // A release lost outside the canvas ends the drag here.
    if (xGlisse_ && (evenement->buttons() & Qt::LeftButton)) {
        const double dx = x - *xGlisse_;
        xGlisse_ = x;
        if (curseurGlisse_ && dx != 0) {
            CurseursMesure c = curseurs_;
            // The cursor moves by the pointer's shift converted to time, so it keeps the offset at
            // which it was grabbed. For example, 5 px at 2 ms per pixel adds 10 ms.
            c.placer(curseurGlisse_, *c.temps(curseurGlisse_) + dx * vue_.msParPixel);
            definirCurseursMesure(c);
        } else if (dx != 0) {
            definirSuivi(false);
            // No frame is asked for here: the placerCurseur call at the end of the method asks for
            // it.
            poserVue(vue_.deplacee(dx));
        }
    } else {
        xGlisse_.reset();
        curseurGlisse_ = 0;
    }
    // The split cursor shows while dragging a measuring cursor or while hovering over one.
    setCursor(curseurGlisse_ || curseurSous(x, vue_, curseurs_) ? Qt::SplitHCursor : Qt::CrossCursor);
    placerCurseur(x);
}

void VueChronogramme::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton) {
        xGlisse_.reset();
        curseurGlisse_ = 0;
    }
}

void VueChronogramme::wheelEvent(QWheelEvent *evenement)
{
    // Only vertical notches count. A purely horizontal scroll gives 0 and is ignored.
    const int cran = evenement->angleDelta().y();
    if (cran == 0)
        return;
    // Over the labels, x is clamped to 0, so the zoom is centred on the left edge of the traces.
    const double x = std::max(0.0, evenement->position().x() - chronogramme::largeurEtiquettes);
    definirSuivi(false);
    // A notch (120) forward shows 1.25 times less time.
    poserVue(vue_.zoomee(x, std::pow(1.25, -cran / 120.0)));
    // This call also asks for the frame of the new zoom.
    placerCurseur(evenement->position().x());
    evenement->accept();
}

void VueChronogramme::definirCurseursMesure(const CurseursMesure &curseurs)
{
    curseurs_ = curseurs;
    emit curseursMesureChange();
    demanderImage();
}

double VueChronogramme::xPourLesTouches() const
{
    // The pointer's x is used only while it lies over the traces. Otherwise the middle of the
    // traces is used.
    if (xCurseur_ && *xCurseur_ >= chronogramme::largeurEtiquettes && *xCurseur_ < width())
        return *xCurseur_ - chronogramme::largeurEtiquettes;
    return largeurTraces() / 2;
}

void VueChronogramme::placerCurseurMesure(int curseur)
{
    CurseursMesure c = curseurs_;
    // The change is made on a copy, so that definirCurseursMesure both emits curseursMesureChange
    // and asks for a frame.
    c.placer(curseur, vue_.tempsA(xPourLesTouches()));
    definirCurseursMesure(c);
}

void VueChronogramme::retirerCurseursMesure()
{
    // An empty CurseursMesure removes both cursors.
    definirCurseursMesure({});
}

void VueChronogramme::zoomerDe(double facteur)
{
    definirSuivi(false);
    definirVue(vue_.zoomee(xPourLesTouches(), facteur));
}

void VueChronogramme::deplacerDe(double partLargeur)
{
    definirSuivi(false);
    // The sign is inverted for deplacee, so a positive share moves the content left. For example,
    // 0.1 of a 600 px trace area gives deplacee(-60).
    definirVue(vue_.deplacee(-partLargeur * largeurTraces()));
}

void VueChronogramme::allerAuDebut()
{
    definirSuivi(false);
    VueTemps v = vue_;
    // Only the start moves to the history's first time on the axis; the zoom is kept.
    v.debutMs = millisecondesDepuis(historique_.debutNs, origineNs_);
    definirVue(v);
}

void VueChronogramme::allerALaFin()
{
    // When already following, this re-aligns the view on the last end. Otherwise definirSuivi
    // turns following on, which moves the view and emits suiviChange.
    if (suit_)
        suivreJusqua(finSuivieMs_);
    else
        definirSuivi(true);
}

void VueChronogramme::leaveEvent(QEvent *)
{
    // Forgetting the pointer's x makes the keys act around the middle of the view.
    xCurseur_.reset();
    curseurMs_.reset();
    emit curseurChange(QString());
    demanderImage();
}

void VueChronogramme::resizeEvent(QResizeEvent *)
{
    // A new width moves the right edge, so the view is brought back to the last end when
    // following.
    if (suit_)
        suivreJusqua(finSuivieMs_);
}

} // namespace moteur
