/*
 * Turns the layout constants into the boxes, lines and polygons that the timing diagram draws, and
 * places its bands and trace rows for a given canvas size. disposition stacks the step numbers,
 * the axis and the traces under an optional title and splits the traces' height by weight. The
 * mark helpers then take a Disposition or one of its Rangee values, and yDe maps a trace's value
 * to a height within its row.
 */
#include "images/chronogramme_geometrie.h"

#include <algorithm>

namespace moteur::chronogramme {

namespace {

// Room above and below a trace's extreme values: this share of the row,
// at most `margeMax`.
constexpr double partMarge = 0.15;
// With a 40-pixel row the 15 % share also comes to 6, so rows taller than 40 keep a margin of 6
// and shorter rows a smaller one.
constexpr double margeMax = 6.0;

// A scale's value box, ending `retraitTexte` before the axis.
constexpr double largeurEchelleCourant = 24;
constexpr double largeurEchelleCap = 30;
constexpr double hautEchelle = 14;

} // namespace

// The box's right edge always sits retraitTexte left of the label column's edge, so the wider
// bearing box only reaches further left.
QRectF boiteEchelle(Genre genre, double y)
{
    const double largeur = genre == Genre::Cap ? largeurEchelleCap : largeurEchelleCourant;
    return QRectF(largeurEtiquettes - largeur - retraitTexte, y - hautEchelle / 2, largeur, hautEchelle);
}

QRectF boiteEntete(double largeurToile)
{
    return QRectF(retraitEntete, 0, largeurToile - 2 * retraitEntete, hautEntete);
}

QRectF boiteTitrePas(const Disposition &d)
{
    return QRectF(retraitTexte, d.yPas, largeurEtiquettes - 2 * retraitTexte, hautPas);
}

QRectF boiteTitreAxe(const Disposition &d)
{
    // Above the axis line by a little.
    return QRectF(retraitTexte, d.yAxe, largeurEtiquettes - 2 * retraitTexte, hautAxe - retraitTexte);
}

QRectF boiteEtiquette(const Rangee &r)
{
    return QRectF(retraitTexte, r.haut, largeurEtiquettes - 2 * retraitTexte, r.hauteur);
}

QRectF boiteGraduation(double x, const Disposition &d)
{
    return QRectF(x - largeurTexteGraduation / 2, d.yAxe, largeurTexteGraduation, hautAxe - longueurMajeure);
}

QRectF boiteNumero(double x, double largeurTexte, const Disposition &d)
{
    // A pixel clear of the tick, a pixel of room after the text.
    return QRectF(x + 1, d.yPas, largeurTexte + 2, hautPas);
}

QLineF traitPas(double x, const Disposition &d)
{
    return QLineF(x, d.yPas + retraitTrait, x, d.yPas + hautPas);
}

// A triangle whose upright side lies on the tick, running hautDrapeau down from the tick's top,
// with its point largeurDrapeau to the left.
QPolygonF drapeauRetard(double x, const Disposition &d)
{
    const double haut = d.yPas + retraitTrait;
    return QPolygonF(
        {QPointF(x, haut), QPointF(x - largeurDrapeau, haut + hautDrapeau / 2), QPointF(x, haut + hautDrapeau)});
}

QLineF traitRangeePas(double x, const Rangee &r)
{
    return QLineF(x, r.haut + retraitTrait, x, r.haut + r.hauteur - retraitTrait);
}

QRectF boiteLibellePas(double x, double largeurTexte, const Rangee &r)
{
    // Clear of the tick or of the diamond.
    return QRectF(x + demiLosange + 1, r.haut, largeurTexte + 2, r.hauteur);
}

QPolygonF losangeHorsPas(double x, const Rangee &r)
{
    const double y = r.haut + r.hauteur / 2;
    return QPolygonF({QPointF(x, y - demiLosange), QPointF(x + demiLosange, y), QPointF(x, y + demiLosange),
                      QPointF(x - demiLosange, y)});
}

QRectF boiteLacune(double x, double largeurTexte, const Disposition &d)
{
    const double largeur = largeurTexte + 2 * margeLacune;
    return QRectF(x - largeur / 2, d.yTraces + 1, largeur, hautEtiquetteLacune);
}

// Without a title, yPas is 0, yAxe 14 and yTraces 38. On a 400-high canvas the traces get 360, and
// since the weights sum to 12.6, a D0 row is about 28.6 high and a bearing row about 62.9.
Disposition disposition(const QSizeF &taille, bool entete)
{
    Disposition d;
    d.yPas = entete ? hautEntete : 0;
    d.yAxe = d.yPas + hautPas;
    d.yTraces = d.yAxe + hautAxe;
    // On a canvas less than yTraces + 110 high the band stays 108 high and runs past the canvas
    // bottom.
    d.hauteurTraces = std::max(nombreTraces * hauteurMinTrace, taille.height() - d.yTraces - margeBas);
    double poidsTotal = 0;
    for (const Trace &t : traces)
        poidsTotal += t.poids;
    double haut = d.yTraces;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const double hauteur = d.hauteurTraces * traces[k].poids / poidsTotal;
        d.rangees[k] = {haut, hauteur};
        haut += hauteur;
    }
    return d;
}

// In a 40-high row (margin 6, span 28), logic 1 sits at haut + 6 and 0 at haut + 34; current +1, 0
// and -1 sit at haut + 6, 20 and 34; bearing 0° sits at haut + 6 and 360° at haut + 34.
double yDe(const Trace &t, double v, const Rangee &r)
{
    const double marge = std::min(margeMax, r.hauteur * partMarge);
    const double h = r.hauteur - 2 * marge;
    switch (t.genre) {
    case Genre::Logique:
        return r.haut + marge + (1 - v) * h;
    case Genre::Courant:
        return r.haut + marge + (1 - v) / 2 * h;
    case Genre::Cap:
        return r.haut + marge + v / 360.0 * h;
    case Genre::Pas:
        // The steps' row has no value scale, so it falls through to the row's top.
        break;
    }
    return r.haut;
}

} // namespace moteur::chronogramme
