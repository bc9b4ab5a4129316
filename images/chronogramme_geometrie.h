#pragma once
// The timing diagram's layout as data: the bands from top to bottom (a
// title for the exports, the step numbers, the time axis, the traces), the
// label column on the left, each trace's share of the height, and the sizes
// of its marks. The painting reads nothing else.

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <array>

namespace moteur::chronogramme {

// The label column; the time axis's x = 0 is its right edge.
constexpr double largeurEtiquettes = 122.0;

// Band heights.
constexpr double hautEntete = 20;
constexpr double hautPas = 14;
constexpr double hautAxe = 24;
// The traces' band keeps at least this height a trace, however small the
// canvas.
constexpr double hauteurMinTrace = 12;
constexpr double margeBas = 2;

// Texts: the diagram's font size, their inset in the label column and
// round the title.
constexpr int pixelsTexte = 11;
constexpr double retraitTexte = 4;
constexpr double retraitEntete = 6;

// Time axis: major ticks at least this far apart, tick lengths, the box of
// a tick's time centred on it.
constexpr double ecartMinGraduations = 70;
constexpr double longueurMajeure = 8;
constexpr double longueurMineure = 4;
constexpr double largeurTexteGraduation = 80;

// Step numbers: the tick's gap from the band's top, the room kept after a
// number before the next.
constexpr double retraitTrait = 3;
constexpr double ecartNumeros = 6;

// Lost steps: marks closer than this merge into one band; arrowheads on
// the axis, one every `ecartPointes` of a band.
constexpr double fusionPertes = 3;
constexpr double ecartPointes = 10;
constexpr double demiPointe = 3;
constexpr double hautPointe = 7;
constexpr double traitPerte = 2;

// Late steps: a flag on the left of the step's tick, at its top, so that it
// stays clear of the step number on the right; flags closer than
// `ecartDrapeaux` make one.
constexpr double largeurDrapeau = 5;
constexpr double hautDrapeau = 6;
constexpr double ecartDrapeaux = 3;

// Writes missed (a gap): a band across the traces between the columns of
// the two writes read round it, hatched at `ecartHachures`; bands closer
// than `fusionLacunes` merge. Its label at the top of the traces, on the
// band's ground, `margeLacune` round the text.
constexpr double ecartHachures = 6;
constexpr double fusionLacunes = 3;
constexpr double margeLacune = 3;
constexpr double hautEtiquetteLacune = 16;

enum class Genre { Logique, Pas, Courant, Cap };

struct Trace
{
    Genre genre;
    int ligne;    // D0-D3, the coil (1 or 2), or 0 for the field and 1 for the needle (0 for the steps)
    double poids; // share of the height
};

// The decoded steps' row sits under the lines it reads.
constexpr int nombreTraces = 9;
constexpr std::array<Trace, nombreTraces> traces = {{{Genre::Logique, 0, 1.0},
                                                     {Genre::Logique, 1, 1.0},
                                                     {Genre::Logique, 2, 1.0},
                                                     {Genre::Logique, 3, 1.0},
                                                     {Genre::Pas, 0, 1.2},
                                                     {Genre::Courant, 1, 1.5},
                                                     {Genre::Courant, 2, 1.5},
                                                     {Genre::Cap, 0, 2.2},
                                                     {Genre::Cap, 1, 2.2}}};

// The decoded steps' row: a tick a step, its number right of the tick, and
// its sense and mode too where the next event leaves `ecartNumeros` after
// them; what is not a step gets a diamond on the row's middle, its words
// where they fit.
constexpr double demiLosange = 3.5;

// A row's scale on the right of the label column: shown only when the row
// has the room.
constexpr double hauteurMinEchelleCourant = 40;
constexpr double hauteurMinEchelleCap = 50;
QRectF boiteEchelle(Genre genre, double y); // the value's text, centred on `y`
constexpr double ecartEchelle = 4;          // at least, between a label and its scale

struct Rangee
{
    double haut = 0;
    double hauteur = 0;
};

QLineF traitRangeePas(double x, const Rangee &r);                       // a step's tick
QRectF boiteLibellePas(double x, double largeurTexte, const Rangee &r); // its words, right of it
QPolygonF losangeHorsPas(double x, const Rangee &r);                    // what is not a step

// The bands of a canvas of `taille`, with or without the title.
struct Disposition
{
    double yPas = 0;
    double yAxe = 0;
    double yTraces = 0;
    double hauteurTraces = 0;
    std::array<Rangee, nombreTraces> rangees{};

    double basAxe() const { return yAxe + hautAxe; }
    double basTraces() const { return yTraces + hauteurTraces; }
};
Disposition disposition(const QSizeF &taille, bool entete);

// The boxes of the texts.
QRectF boiteEntete(double largeurToile);
QRectF boiteTitrePas(const Disposition &d);                              // "pas"
QRectF boiteTitreAxe(const Disposition &d);                              // "temps (ms)"
QRectF boiteEtiquette(const Rangee &r);                                  // a trace's label
QRectF boiteGraduation(double x, const Disposition &d);                  // a major tick's time, centred on it
QRectF boiteNumero(double x, double largeurTexte, const Disposition &d); // a step number right of its tick
QLineF traitPas(double x, const Disposition &d);                         // a step's tick
QPolygonF drapeauRetard(double x, const Disposition &d);                 // a late step's flag on its tick
QRectF boiteLacune(double x, double largeurTexte, const Disposition &d); // a gap's label, centred on `x`

// The height of value `v` in a row: logic levels 1 up, currents +1 up, and
// bearings 0° at the top down to 360°, within a margin.
double yDe(const Trace &t, double v, const Rangee &r);

} // namespace moteur::chronogramme
