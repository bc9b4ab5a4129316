#include "fenetres/chronogramme/vue_chronogramme.h"

#include "images/chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "texte/lecture_curseur.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {
// Room left after the last time when following.
constexpr double MARGE_SUIVI = 12.0;
} // namespace

VueChronogramme::VueChronogramme(const HistoriqueChronogramme &historique, std::int64_t origineNs, QWidget *parent)
    : QWidget(parent), historique_(historique), origineNs_(origineNs)
{
    setObjectName(QStringLiteral("vueChronogramme"));
    setAccessibleName(QStringLiteral("Chronogramme des lignes D0 à D3, des courants et des caps"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setCursor(Qt::CrossCursor);
    PiloteExecution::laisserPasserPendantExecution(this);
}

double VueChronogramme::largeurTraces() const
{
    return std::max(1.0, width() - chronogramme::largeurEtiquettes);
}

void VueChronogramme::definirVue(const VueTemps &vue)
{
    vue_ = vue;
    if (xCurseur_)
        placerCurseur(*xCurseur_);
    update();
}

void VueChronogramme::definirSuivi(bool suivre)
{
    if (suit_ == suivre)
        return;
    suit_ = suivre;
    if (suit_)
        suivreJusqua(finSuivieMs_);
    emit suiviChange(suit_);
}

void VueChronogramme::suivreJusqua(double finMs)
{
    finSuivieMs_ = finMs;
    if (suit_)
        definirVue(vue_.suivant(finMs, largeurTraces(), MARGE_SUIVI));
}

void VueChronogramme::definirAiguilleSimulee(bool simulee)
{
    aiguilleSimulee_ = simulee;
    update();
}

void VueChronogramme::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    OptionsPeinture options;
    options.aiguilleSimulee = aiguilleSimulee_;
    options.curseurMs = curseurMs_;
    options.origineNs = origineNs_;
    peindreChronogramme(p, size(), historique_, vue_, options);
}

void VueChronogramme::placerCurseur(double x)
{
    xCurseur_ = x;
    const double dansTraces = x - chronogramme::largeurEtiquettes;
    if (dansTraces < 0) {
        curseurMs_.reset();
        emit curseurChange(QString());
    } else {
        curseurMs_ = vue_.tempsA(dansTraces);
        emit curseurChange(texteCurseur(historique_, *curseurMs_, aiguilleSimulee_, origineNs_));
    }
    update();
}

void VueChronogramme::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton)
        xGlisse_ = evenement->position().x();
}

void VueChronogramme::mouseMoveEvent(QMouseEvent *evenement)
{
    const double x = evenement->position().x();
    // A release lost outside the canvas ends the drag here.
    if (xGlisse_ && (evenement->buttons() & Qt::LeftButton)) {
        const double dx = x - *xGlisse_;
        xGlisse_ = x;
        if (dx != 0) {
            definirSuivi(false);
            vue_ = vue_.deplacee(dx);
        }
    } else {
        xGlisse_.reset();
    }
    placerCurseur(x);
}

void VueChronogramme::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton)
        xGlisse_.reset();
}

void VueChronogramme::wheelEvent(QWheelEvent *evenement)
{
    const int cran = evenement->angleDelta().y();
    if (cran == 0)
        return;
    const double x = std::max(0.0, evenement->position().x() - chronogramme::largeurEtiquettes);
    definirSuivi(false);
    // A notch (120) forward shows 1.25 times less time.
    vue_ = vue_.zoomee(x, std::pow(1.25, -cran / 120.0));
    placerCurseur(evenement->position().x());
    evenement->accept();
}

void VueChronogramme::leaveEvent(QEvent *)
{
    xCurseur_.reset();
    curseurMs_.reset();
    emit curseurChange(QString());
    update();
}

void VueChronogramme::resizeEvent(QResizeEvent *)
{
    if (suit_)
        suivreJusqua(finSuivieMs_);
}

} // namespace moteur
