/*
 * Keeps only a pointer to a sweep's result, which therefore has to stay alive while it is set, and
 * repaints through peindreCourbeVitesse(), using a static empty result when no pointer is set. A
 * left click maps each point's rate 1/periode to its x position in the plot area and emits the
 * index of the point horizontally nearest to the click.
 */
#include "fenetres/vitesse/vue_vitesse.h"

#include "images/courbe_vitesse_geometrie.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace moteur {

namespace {
const ResultatBalayage &vide()
{
    static const ResultatBalayage r;
    return r;
}
} // namespace

VueVitesse::VueVitesse(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("courbe"));
    setAccessibleName(QStringLiteral("Courbe de l'essai de vitesse"));
    setMinimumSize(360, 240);
}

void VueVitesse::definirResultat(const ResultatBalayage *resultat)
{
    resultat_ = resultat;
    update();
}

void VueVitesse::definirPertes(bool pertes)
{
    options_.pertes = pertes;
    update();
}

void VueVitesse::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    peindreCourbeVitesse(p, size(), resultat_ ? *resultat_ : vide(), options_);
}

void VueVitesse::mousePressEvent(QMouseEvent *evenement)
{
    if (!resultat_ || resultat_->points.empty() || evenement->button() != Qt::LeftButton)
        return;
    const QRectF zone = courbe_vitesse::zoneTrace(size());
    // The first and last points' rates bound the axis. Only x is compared, so the click's height
    // plays no part in the pick.
    const double min = 1.0 / resultat_->points.front().periode;
    const double max = 1.0 / resultat_->points.back().periode;
    int meilleur = 0;
    double ecart = 1e300;
    for (std::size_t i = 0; i < resultat_->points.size(); ++i) {
        const double x = courbe_vitesse::xCadence(zone, 1.0 / resultat_->points[i].periode, min, max);
        if (std::abs(x - evenement->position().x()) < ecart) {
            ecart = std::abs(x - evenement->position().x());
            meilleur = int(i);
        }
    }
    emit pointClique(meilleur);
}

} // namespace moteur
