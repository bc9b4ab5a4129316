#pragma once
// The bench view ("Banc simulé") as data: where each part of the picture
// lies, in picture units (the view at full scale, one unit a pixel), and the
// area each part repaints in. The drawing reads nothing else; tests check
// the table (inside the picture, parts apart, zones covering their parts).
//
// Layout, wide and low so that it fits under the main window: the lamps of
// the lines on the left, the relays right of them under the windows'
// commands, the compass, BOBINE 2 to its left on the horizontal axis,
// BOBINE 1 below it on the vertical one, and the steps column at the right
// edge.

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace moteur::banc_simule {

constexpr int largeur = 1040;
constexpr int hauteur = 240;
// The smallest font of the picture and of its controls, in picture units.
constexpr int pixelsMin = 14;

// The parts that change, each repainted on its own (flags).
enum Partie : unsigned {
    Lignes = 1,    // the lamps of D3-D0 and the byte
    Ecritures = 2, // the count of writes
    Circuit = 4,   // the relays and the coils with their currents
    Boussole = 8,  // the needle and the field over the dial
    Pas = 16,      // the steps sent, made and lost, the needle's bearing
    Retards = 32,  // the late steps and the writes missed
    Toutes = 63,
};
constexpr std::array<Partie, 6> parties = {Lignes, Ecritures, Circuit, Boussole, Pas, Retards};

// Where the picture lies in a view of size `vue`: scaled to fill it, its
// proportions kept, centred on whole pixels (the view's ground shows round
// it), so that a part repainted alone lands where the whole picture put it.
struct Cadrage
{
    double echelle = 1.0;
    QPointF origine;
};
Cadrage cadrage(const QSize &vue);

// The area a part repaints in: everything it paints lies inside.
QRect zone(Partie partie);

// What a new byte changes: the lamps and the byte, each relay's and coil's
// picture, the field over the dial. The rest of the circuit's zone is
// ground, and a window command lies over part of it.
std::vector<QRect> zonesOctet();

// A text: its box, its font size in pixels, bold or not, its alignment.
struct Texte
{
    QRectF boite;
    int pixels = 14;
    bool gras = false;
    Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter;
    QString texte; // fixed texts only
};

struct Lampe
{
    int ligne = 0; // Dn
    QPointF centre;
    double rayon = 0;
    double rayonHalo = 0; // the glow round a lit lamp
    QPointF reflet;       // the light's spot on the glass
    double rayonReflet = 0;
    Texte nom;
    QRect vignette; // painted once per look, over the ground
};

struct Relais
{
    int numero = 0;
    QString nom;   // "RELAIS 1"
    QString ligne; // the line that energises it: "D0"
    QRectF cadre;
    double rayonCoins = 0;
    QRectF bobine;    // orange when energised
    QLineF diagonale; // across the coil
    // The changeover's four contacts: blades straight at rest, crossed energised.
    QPointF hautGauche, basGauche, hautDroit, basDroit;
    double rayonContact = 0;
    QLineF liaison; // dotted, from the coil to the blades
    Texte titre;
    Texte etat; // "D0 : excité"
    QRect vignette;
};

struct Bobine
{
    int numero = 0;
    QRectF corps; // a copper cylinder seen from the side
    double rayonCoins = 0;
    bool axeVertical = false;
    std::vector<QLineF> spires;
    // The current's arrows on the front turns, for a direct current; a
    // reversed one runs them the other way.
    std::vector<QLineF> fleches;
    double pointe = 0;
    Texte nom;     // in the ground
    Texte courant; // "courant direct", under or beside the coil
    QRect vignette;
};

struct Cadran
{
    QPointF centre;
    double rayon = 0;
    double rayonBoitier = 0;
    std::vector<QLineF> graduations; // every 15°, longer every 45°
    std::array<Texte, 4> points;     // N, E, S, O
    Texte nom;                       // "BOUSSOLE"
    double longueurAiguille = 0;     // from the pivot to each tip
    double largeurAiguille = 0;      // half the width at the pivot
    double rayonPivot = 0;
    double longueurChamp = 0; // the field's arrow
    double pointeChamp = 0;
};

struct Controle
{
    const char *nom; // object name of the child widget
    QRect zone;
    int pixels; // its font size at full scale
};

// Lamps D3 to D0, left to right as in the main window's binary word.
const std::array<Lampe, 4> &lampes();
// RELAIS 2 then RELAIS 1, in drawing order.
const std::array<Relais, 2> &relais();
// BOBINE 2 then BOBINE 1, in drawing order.
const std::array<Bobine, 2> &bobines();
const Cadran &cadran();

// The ground, painted once: its titles, the wires from the relays to the
// coils, the coils' axes (dashed) and the line before the steps column.
const Texte &titreLignes();
const Texte &titrePas();
const std::vector<QPolygonF> &fils();
const std::array<QLineF, 2> &axes();
QLineF separation();

// Texts that change.
const Texte &texteOctet();
const Texte &texteEcritures();
// Steps sent, made, lost, and the needle's bearing, top to bottom.
const std::array<Texte, 4> &textesPas();
// Below the counts' reset: the steps of a run written late, then the
// writes the view missed on two lines, the words (fixed) and the count.
const std::array<Texte, 3> &textesRetards();

// The child widgets: "Utiliser une carte…", the board's name, the counts'
// reset, "Chronogramme", "Disposer les fenêtres", "Essai de vitesse" and
// "Réglages du banc", at full scale.
const std::vector<Controle> &controles();

} // namespace moteur::banc_simule
