#pragma once
// The bench schematic as data: each element of the drawing is a short list of
// primitives in picture pixels (x right, y down, ranges inclusive), and the
// painter does nothing but read them. Tests check the drawing against it.

#include "images/palette.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

namespace moteur::schema {

constexpr int largeur = 706;
constexpr int hauteur = 448;

// The only three colours of the schematics.
constexpr QRgb blanc = palette::schemaBlanc;
constexpr QRgb noir = palette::schemaNoir;
constexpr QRgb orange = palette::schemaOrange;

// RELAIS 1 is the figure of RELAIS 2 (coil, changeover, link) moved by this;
// each relay keeps its own wiring.
constexpr QPoint decalageRelais1(195, 215);

enum class Trace {
    Pave,      // filled box `zone`: bars, straight wires, dots, a coil's fill
    Cadre,     // outline of `zone`, `epaisseur` px drawn inside it
    Oblique,   // slanted stroke `a` to `b`, `epaisseur` px, kept inside `zone`
    Pointille, // straight dotted line `a` to `b`, a dot every `epaisseur` px
    Anneau,    // open ring round `a`, `taille` across
    Etoile,    // compass star round `a` filling `zone`; `taille`: widths of its
               // upright and flat diamonds at their middles
    Lame,      // hatched blade from pivot `a` to tip `b`
    Texte,     // `texte` whose ink fills the box `zone`, at `pixels`
};

enum class Encre { Noir, Orange };

struct Primitive
{
    Trace trace = Trace::Pave;
    QRect zone;
    QPoint a;
    QPoint b;
    int epaisseur = 1;
    QSize taille;
    QString texte;
    int pixels = 0; // font size of a text, as tailleAjustee finds it with
                    // Liberation Sans; 0: search
    Encre encre = Encre::Noir;
};

// When an element is drawn, given the state of its relay.
enum class Etat { Toujours, Repos, Excite };

struct Element
{
    QString nom;
    int relais = 0; // 1 or 2 for a state-dependent element, else 0
    Etat etat = Etat::Toujours;
    std::vector<Primitive> primitives;
};

// Every element, in drawing order.
const std::vector<Element> &elements();

// The element of that name, or nullptr.
const Element *element(const QString &nom);

// Areas that the window's controls cover: nothing may be drawn there.
const std::vector<QRect> &zonesLibres();

// Box from inclusive pixel ranges, the way the drawing's coordinates are kept.
constexpr QRect boite(int x1, int x2, int y1, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Pixels that a primitive may ink.
QRect encombrement(const Primitive &p);

// The largest size of the drawing's font, in pixels, at which the ink of
// `texte` fits `boite` (4 if none does). Trying every size costs a render
// each: the table keeps the result.
int tailleAjustee(const QString &texte, QSize boite);

// Paints one primitive, without antialiasing, in black or orange.
void peindre(QPainter &peintre, const Primitive &p);

} // namespace moteur::schema
