/*
 * Paints the two measuring cursors over a timing diagram and finds which cursor a press lands on.
 * Both the hit test and the painting place a time with xDe, the view's x shifted right past the
 * label column, so a cursor is hit where it is drawn. Tabs and the axis band use the layout of a
 * canvas without a title.
 */
#include "images/curseurs_chronogramme.h"

#include "images/chronogramme_geometrie.h"
#include "images/palette.h"
#include "images/images.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moteur {

using namespace chronogramme;

namespace {

QColor couleurCurseur(int curseur)
{
    return curseur == 1 ? palette::curseur1 : palette::curseur2;
}

double xDe(const VueTemps &vue, double tempsMs)
{
    return largeurEtiquettes + vue.xDe(tempsMs);
}

} // namespace

QRectF chronogramme::ongletCurseur(double x, const QSizeF &taille)
{
    const Disposition d = disposition(taille, false);
    return QRectF(x - largeurOnglet / 2, d.basAxe() - hautOnglet, largeurOnglet, hautOnglet);
}

bool chronogramme::surAxe(double y, const QSizeF &taille)
{
    const Disposition d = disposition(taille, false);
    return y >= d.yAxe && y <= d.basAxe();
}

int curseurSous(double x, const VueTemps &vue, const CurseursMesure &curseurs)
{
    int pris = 0;
    // Starting at priseCurseur keeps only lines within that many pixels; because of `<=`, a tie
    // goes to cursor 2, tested last, e.g. both 3 px away gives 2.
    double ecart = priseCurseur;
    for (int k : {1, 2}) {
        if (const std::optional<double> t = curseurs.temps(k)) {
            const double e = std::abs(xDe(vue, *t) - x);
            if (e <= ecart) {
                pris = k;
                ecart = e;
            }
        }
    }
    return pris;
}

void peindreCurseursMesure(QPainter &p, const QSizeF &taille, const VueTemps &vue, const CurseursMesure &curseurs)
{
    if (curseurs.aucun())
        return;
    const Disposition d = disposition(taille, false);
    // The width is clamped at zero so a canvas narrower than the label column clips to nothing.
    const QRectF traces(largeurEtiquettes, d.yAxe, std::max(0.0, taille.width() - largeurEtiquettes),
                        d.basTraces() - d.yAxe);
    p.save();
    p.setClipRect(traces);
    // The span is shaded only when both cursors are placed.
    if (curseurs.t1Ms && curseurs.t2Ms) {
        const double a = xDe(vue, *curseurs.t1Ms), b = xDe(vue, *curseurs.t2Ms);
        p.fillRect(QRectF(QPointF(std::min(a, b), d.yTraces), QPointF(std::max(a, b), d.basTraces())),
                   palette::entreCurseurs);
    }
    p.setFont(policeInterface(pixelsTexte, true));
    for (int k : {1, 2}) {
        const std::optional<double> t = curseurs.temps(k);
        if (!t)
            continue;
        // Rounding and adding 0.5 puts the 1-pixel dashed line on a pixel's centre so it stays
        // sharp, e.g. 100.3 becomes 100.5.
        const double x = std::round(xDe(vue, *t)) + 0.5;
        p.setPen(QPen(couleurCurseur(k), 1, Qt::DashLine));
        p.drawLine(QPointF(x, d.yAxe), QPointF(x, d.basTraces()));
        const QRectF onglet = ongletCurseur(x, taille);
        p.fillRect(onglet, couleurCurseur(k));
        p.setPen(palette::blanc);
        p.drawText(onglet, Qt::AlignCenter, QString::number(k));
    }
    // Restoring undoes the clip, font and pens for whatever paints next.
    p.restore();
}

} // namespace moteur
