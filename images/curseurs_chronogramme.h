#pragma once
// The timing diagram's two measuring cursors, painted over the diagram once
// it is drawn: a dashed line each across the time axis and the traces, its
// number in a tab at the foot of the axis, the span between them shaded.
// Apart from the diagram's painting, so that this stays one overlay whatever
// draws the traces; where a press takes a cursor is decided here too.

#include "modele/axe_temps.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace moteur {

struct CurseursMesure
{
    std::optional<double> t1Ms; // cursor 1, ms on the axis
    std::optional<double> t2Ms;

    std::optional<double> temps(int curseur) const { return curseur == 1 ? t1Ms : t2Ms; }
    void placer(int curseur, double tempsMs) { (curseur == 1 ? t1Ms : t2Ms) = tempsMs; }
    bool aucun() const { return !t1Ms && !t2Ms; }
};

namespace chronogramme {

// A press this close to a cursor's line, in pixels, takes it.
constexpr double priseCurseur = 4;
constexpr double largeurOnglet = 13;
constexpr double hautOnglet = 13;

// A cursor's tab at `x` on the canvas, on the axis of a canvas without title.
QRectF ongletCurseur(double x, const QSizeF &taille);
// `y` falls in the time axis's band (a click there places a cursor).
bool surAxe(double y, const QSizeF &taille);

} // namespace chronogramme

// The cursor (1 or 2) whose line is nearest `x` on the canvas, within
// priseCurseur; 0 when none is.
int curseurSous(double x, const VueTemps &vue, const CurseursMesure &curseurs);

// Over a diagram of `taille` drawn by peindreChronogramme() with `vue`.
void peindreCurseursMesure(QPainter &p, const QSizeF &taille, const VueTemps &vue, const CurseursMesure &curseurs);

} // namespace moteur
