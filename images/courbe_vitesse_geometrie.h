#pragma once
// The speed experiment's plot as data, in twips (15 to a pixel): the margins
// round the plot for the axes' texts, tick lengths, the legend's box, the
// curves' marks. The painting reads nothing else.

#include "modele/balayage_vitesse.h"

#include <QRectF>
#include <QSizeF>

namespace moteur::courbe_vitesse {

constexpr double pixels(int twips)
{
    return twips / 15.0;
}

struct Geometrie
{
    int margeGauche = 900; // the percentages and the y axis's name
    int margeDroite = 300;
    int margeHaut = 960; // the title, the turns per minute and their name
    int margeBas = 660;  // the steps per second and their name
    int hauteurEntete = 300;
    int pixelsTexte = 11;          // the plot's font size, in pixels
    int graduation = 90;           // a tick's length
    int retraitTexte = 60;         // between a tick and its text
    int ecartMinGraduations = 900; // labelled ticks of the rate at least this far apart
    int rayonPoint = 35;
    int epaisseurCourbe = 30;
    int largeurLegende = 3300;
    int ligneLegende = 255;
    int traitLegende = 420;
};

constexpr Geometrie geometrie{};

// Where the plot's frame lies on a canvas of `taille` logical pixels.
QRectF zoneTrace(const QSizeF &taille);

// The x of a rate (steps per second) on a logarithmic scale from `min` to
// `max` across `zone`, and the y of a share (0 to 1) from its bottom.
double xCadence(const QRectF &zone, double cadence, double min, double max);
double yPart(const QRectF &zone, double part);

} // namespace moteur::courbe_vitesse
