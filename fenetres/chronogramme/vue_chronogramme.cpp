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
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setCursor(Qt::CrossCursor);
    PiloteExecution::laisserPasserPendantExecution(this);
    imageReportee_.setSingleShot(true);
    connect(&imageReportee_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void VueChronogramme::demanderImage()
{
    const std::int64_t libre = finImageNs_ + 2 * coutImageNs_;
    const std::int64_t maintenant = maintenantNs();
    if (maintenant >= libre)
        update();
    else if (!imageReportee_.isActive())
        imageReportee_.start(int((libre - maintenant + 999'999) / 1'000'000));
}

double VueChronogramme::largeurTraces() const
{
    return std::max(1.0, width() - chronogramme::largeurEtiquettes);
}

bool VueChronogramme::poserVue(const VueTemps &vue)
{
    const VueTemps alignee = vue.alignee();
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
    if (xCurseur_)
        placerCurseur(*xCurseur_);
    demanderImage();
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
    toile_.peindre(p, size(), devicePixelRatioF(), historique_, vue_, options);
    if (surcouche_)
        surcouche_(p, size());
    finImageNs_ = maintenantNs();
    coutImageNs_ = finImageNs_ - debut;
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
    demanderImage();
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
            poserVue(vue_.deplacee(dx));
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
    poserVue(vue_.zoomee(x, std::pow(1.25, -cran / 120.0)));
    placerCurseur(evenement->position().x());
    evenement->accept();
}

void VueChronogramme::leaveEvent(QEvent *)
{
    xCurseur_.reset();
    curseurMs_.reset();
    emit curseurChange(QString());
    demanderImage();
}

void VueChronogramme::resizeEvent(QResizeEvent *)
{
    if (suit_)
        suivreJusqua(finSuivieMs_);
}

} // namespace moteur
