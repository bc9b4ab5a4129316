/*
 * Builds the bench schematic once, as a list of named elements that each hold drawing primitives
 * and may belong to relay 1 or 2, drawn always, only at rest or only when energised. Small
 * constructors each fill one Primitive, leaving its other fields at their defaults. ajouterFigure
 * lays out a relay's figure at RELAIS 2's coordinates and shifts it for RELAIS 1. construire fixes
 * the list's order, which is the painting order: later elements cover earlier ones. elements()
 * keeps the list for the program's life, element() finds an entry by name, and encombrement gives
 * the area a primitive can ink.
 */
#include "images/schema_geometrie.h"

namespace moteur::schema {

namespace {

// Ink defaults to black; in this file only the energised coil's fill passes Orange.
Primitive pave(const QRect &zone, Encre encre = Encre::Noir)
{
    Primitive p;
    p.trace = Trace::Pave;
    p.zone = zone;
    p.encre = encre;
    return p;
}

// The painter treats a thickness below 1 as 1 and draws the frame inside the rectangle.
Primitive cadre(const QRect &zone, int epaisseur)
{
    Primitive p;
    p.trace = Trace::Cadre;
    p.zone = zone;
    p.epaisseur = epaisseur;
    return p;
}

// A valid limit clips the stroke when painted and bounds encombrement; the default empty rectangle
// means no clip.
Primitive oblique(QPoint a, QPoint b, int epaisseur, const QRect &limite = QRect())
{
    Primitive p;
    p.trace = Trace::Oblique;
    p.a = a;
    p.b = b;
    p.epaisseur = epaisseur;
    p.zone = limite;
    return p;
}

// peindrePointille steps by epaisseur along the longer axis: (101,135) to (156,135), 55 px long,
// gets dots at 0, 3, …, 54, which makes 19 dots.
Primitive pointille(QPoint a, QPoint b)
{
    Primitive p;
    p.trace = Trace::Pointille;
    p.a = a;
    p.b = b;
    p.epaisseur = 3; // one dot, two blanks
    return p;
}

// The painter halves the diameter with integer division: 7 gives a radius of 3, matching
// rayonPivot.
Primitive anneau(QPoint centre, int diametre)
{
    Primitive p;
    p.trace = Trace::Anneau;
    p.a = centre;
    p.taille = QSize(diametre, diametre);
    return p;
}

// The painter starts the blade 4 px from the pivot and draws nothing if the pivot and tip are
// under 6 px apart.
Primitive lame(QPoint pivot, QPoint pointe)
{
    Primitive p;
    p.trace = Trace::Lame;
    p.a = pivot;
    p.b = pointe;
    return p;
}

// `pixels`: the size tailleAjustee finds for that box, kept here because
// searching it costs a dozen renders at each start.
Primitive texte(const QString &t, const QRect &zone, int pixels)
{
    // The data tool stops if this size differs from what tailleAjustee finds for the box, so a new
    // text or box needs its size updated here.
    Primitive p;
    p.trace = Trace::Texte;
    p.texte = t;
    p.zone = zone;
    p.pixels = pixels;
    return p;
}

// The zone's edges give the four tips; tailles is the width and height of the inner diamond that
// shapes the points' sides.
Primitive etoile(QPoint centre, const QRect &zone, QSize tailles)
{
    Primitive p;
    p.trace = Trace::Etoile;
    p.a = centre;
    p.zone = zone;
    p.taille = tailles;
    return p;
}

// Moves everything, whatever the trace; a default empty zone stays invalid when moved, so an
// unclipped oblique stays unclipped.
Primitive deplacee(Primitive p, QPoint d)
{
    p.zone.translate(d);
    p.a += d;
    p.b += d;
    return p;
}

// imageSchema skips Repos elements while their relay is energised and Excite elements while it is
// not; relay 0 counts as never energised.
Element composer(const QString &nom, std::vector<Primitive> primitives, int relais = 0, Etat etat = Etat::Toujours)
{
    return Element{nom, relais, etat, std::move(primitives)};
}

// The pivot ring's radius, also the gap left where wires meet a pivot.
constexpr int rayonPivot = 3;

// The figure of one relay, drawn for RELAIS 2 and moved by `d`: coil,
// changeover and mechanical link. The wiring is not part of it.
void ajouterFigure(std::vector<Element> &liste, int relais, QPoint d)
{
    // The "RELAIS n " prefix keeps each figure element's name distinct per relay for element().
    const QString nom = QStringLiteral("RELAIS %1 ").arg(relais);
    // Works on a copy of the primitives and shifts each one by d; RELAIS 2 passes (0, 0).
    auto placer = [d](std::vector<Primitive> ps) {
        for (Primitive &p : ps)
            p = deplacee(p, d);
        return ps;
    };

    const QRect bobine = boite(23, 98, 121, 148);
    constexpr int bord = 2;
    // The fill comes first: the stroke and the outline stay black over it.
    liste.push_back(composer(nom + QStringLiteral("bobine excitée"),
                             placer({pave(bobine.adjusted(bord, bord, -bord, -bord), Encre::Orange)}), relais,
                             Etat::Excite));
    // The slanted 5 px stroke is clipped to the coil box so that its flat ends stay inside the
    // frame.
    liste.push_back(composer(nom + QStringLiteral("bobine"),
                             placer({oblique({45, 121}, {79, 148}, 5, bobine), cadre(bobine, bord)})));

    liste.push_back(composer(nom + QStringLiteral("contacts fixes"),
                             placer({pave(boite(186, 202, 110, 112)), pave(boite(216, 236, 110, 112)),
                                     pave(boite(186, 203, 162, 163)), pave(boite(215, 236, 162, 163))})));

    // Top-left joins bottom-right and top-right joins bottom-left, crossing
    // half-way, at (211, 137).
    liste.push_back(composer(nom + QStringLiteral("câblage croisé"),
                             placer({pave(boite(186, 187, 112, 119)), pave(boite(235, 236, 112, 119)),
                                     pave(boite(186, 187, 155, 163)), pave(boite(235, 236, 155, 163)),
                                     oblique({187, 119}, {235, 155}, 5), oblique({235, 119}, {187, 155}, 5)})));

    // Diameter 7 around the two pivots at (209, 92) and (209, 182).
    liste.push_back(composer(nom + QStringLiteral("pivots"),
                             placer({anneau({209, 92}, 2 * rayonPivot + 1), anneau({209, 182}, 2 * rayonPivot + 1)})));

    // Blades at rest lean right (tips at x 221 and 219, pivots at 209); the energised pair below
    // leans left (197 and 200). The relay's state picks which pair is drawn.
    liste.push_back(composer(nom + QStringLiteral("lames au repos"),
                             placer({lame({209, 92}, {221, 118}), lame({209, 182}, {219, 156})}), relais, Etat::Repos));
    liste.push_back(composer(nom + QStringLiteral("lames excitées"),
                             placer({lame({209, 92}, {197, 118}), lame({209, 182}, {200, 156})}), relais,
                             Etat::Excite));

    // The dotted link runs from the coil to x 156, then up and down to the level of each pivot.
    liste.push_back(composer(nom + QStringLiteral("liaison mécanique"),
                             placer({pointille({101, 135}, {156, 135}), pointille({156, 103}, {156, 171}),
                                     pointille({156, 103}, {210, 103}), pointille({156, 171}, {210, 171})})));
}

std::vector<Element> construire()
{
    std::vector<Element> l;

    // Wiring first, so that the figures and texts lie over its ends.
    l.push_back(
        composer(QStringLiteral("alimentation haute"),
                 {texte(QStringLiteral("+V alim"), boite(112, 161, 2, 12), 15), pave(boite(113, 161, 23, 25))}));
    l.push_back(
        composer(QStringLiteral("alimentation basse"),
                 {texte(QStringLiteral("+V alim"), boite(308, 356, 217, 227), 15), pave(boite(309, 356, 238, 241))}));

    // The top wire stops at y 92 − 3 = 89, and the bottom one starts at x 209 + 3 = 212, on the
    // ring's edge.
    const int bas = rayonPivot; // wires stop at the pivot rings
    l.push_back(
        composer(QStringLiteral("RELAIS 2 alimentation"),
                 {pave(boite(45, 45, 111, 121)), pave(boite(45, 186, 111, 112)), pave(boite(136, 136, 23, 112))}));
    l.push_back(
        composer(QStringLiteral("RELAIS 2 ligne D3"), {texte(QStringLiteral("D3"), boite(3, 19, 172, 182), 15),
                                                       pave(boite(79, 79, 148, 179)), pave(boite(24, 79, 179, 179))}));
    l.push_back(composer(QStringLiteral("RELAIS 2 ligne D2"),
                         {texte(QStringLiteral("D2"), boite(3, 19, 223, 233), 15), pave(boite(24, 147, 229, 230)),
                          pave(boite(147, 147, 163, 230)), pave(boite(147, 186, 163, 163))}));
    // Top pivot to the far end of BOBINE 2, bottom pivot to its dotted end.
    l.push_back(composer(QStringLiteral("RELAIS 2 fils vers BOBINE 2"),
                         {pave(boite(209, 209, 0, 92 - bas)), pave(boite(209, 467, 0, 0)), pave(boite(467, 467, 0, 30)),
                          pave(boite(209 + bas, 302, 182, 182)), pave(boite(302, 302, 17, 182)),
                          pave(boite(302, 438, 17, 17)), pave(boite(438, 438, 17, 30))}));

    l.push_back(
        composer(QStringLiteral("RELAIS 1 alimentation"),
                 {pave(boite(241, 241, 327, 336)), pave(boite(241, 381, 327, 327)), pave(boite(332, 332, 238, 327))}));
    l.push_back(composer(QStringLiteral("RELAIS 1 ligne D0"),
                         {texte(QStringLiteral("D0"), boite(194, 210, 389, 399), 15), pave(boite(275, 275, 363, 394)),
                          pave(boite(220, 275, 394, 394))}));
    l.push_back(composer(QStringLiteral("RELAIS 1 ligne D1"),
                         {texte(QStringLiteral("D1"), boite(195, 210, 430, 440), 15), pave(boite(220, 343, 445, 445)),
                          pave(boite(343, 343, 378, 445)), pave(boite(343, 381, 378, 378))}));
    l.push_back(composer(QStringLiteral("RELAIS 1 fils vers BOBINE 1"),
                         {pave(boite(404, 404, 259, 307 - bas)), pave(boite(404, 545, 259, 259)),
                          pave(boite(404 + bas, 499, 397, 397)), pave(boite(499, 499, 290, 397)),
                          pave(boite(499, 545, 290, 290))}));

    // The label comes before its figure, so the figure paints over it where they meet.
    l.push_back(composer(QStringLiteral("RELAIS 2"), {texte(QStringLiteral("RELAIS 2"), boite(24, 82, 96, 104), 13)}));
    ajouterFigure(l, 2, QPoint(0, 0));
    l.push_back(
        composer(QStringLiteral("RELAIS 1"), {texte(QStringLiteral("RELAIS 1"), boite(220, 277, 312, 320), 13)}));
    // RELAIS 1's figure is RELAIS 2's moved by decalageRelais1.
    ajouterFigure(l, 1, decalageRelais1);

    l.push_back(
        composer(QStringLiteral("BOBINE 2"), {cadre(boite(410, 491, 30, 181), 1), pave(boite(437, 439, 34, 38)),
                                              texte(QStringLiteral("BOBINE 2"), boite(423, 483, 100, 108), 13)}));
    l.push_back(
        composer(QStringLiteral("BOBINE 1"),
                 {cadre(boite(545, 695, 233, 315), 1), pave(boite(545, 695, 314, 315)), pave(boite(550, 554, 289, 291)),
                  texte(QStringLiteral("BOBINE 1"), boite(592, 652, 266, 274), 13)}));

    // The axes run to the compass centre; the star is drawn over them.
    l.push_back(composer(QStringLiteral("axe de BOBINE 2"), {pave(boite(491, 619, 105, 105))}));
    // Both axes end at the compass centre (619, 105).
    l.push_back(composer(QStringLiteral("axe de BOBINE 1"), {pave(boite(619, 620, 105, 233))}));
    // The ring is painted before the star, which paints over it.
    l.push_back(composer(QStringLiteral("BOUSSOLE"),
                         {texte(QStringLiteral("BOUSSOLE"), boite(585, 651, 40, 48), 12), anneau({619, 105}, 27),
                          etoile({619, 105}, boite(576, 662, 61, 147), QSize(20, 26))}));
    return l;
}

} // namespace

const std::vector<Element> &elements()
{
    // Built on the first call; element() returns pointers into this list that stay valid until the
    // program ends.
    static const std::vector<Element> liste = construire();
    return liste;
}

const Element *element(const QString &nom)
{
    // Linear search returning the first match, or null when no name matches.
    for (const Element &e : elements())
        if (e.nom == nom)
            return &e;
    return nullptr;
}

const std::vector<QRect> &zonesLibres()
{
    // Three fixed rectangles, built once on the first call.
    static const std::vector<QRect> zones = {boite(144, 177, 384, 447), boite(400, 553, 408, 447),
                                             boite(0, 81, 288, 447)};
    return zones;
}

QRect encombrement(const Primitive &p)
{
    switch (p.trace) {
    case Trace::Pave:
    case Trace::Cadre:
    case Trace::Texte:
    case Trace::Etoile:
        return p.zone;
    case Trace::Oblique: {
        // Half the stroke, rounded up, plus one pixel: a thickness of 5 gives a margin of 4 on
        // each side.
        const int m = (p.epaisseur + 1) / 2 + 1;
        const QRect r = QRect(p.a, p.b).normalized().adjusted(-m, -m, m, m);
        // A clipped stroke never inks outside its limit.
        return p.zone.isValid() ? r & p.zone : r;
    }
    case Trace::Pointille:
        // Dots are 1 px and lie only between a and b, so no margin is added.
        return QRect(p.a, p.b).normalized();
    case Trace::Anneau: {
        // Radius plus one pixel: the pivot rings (diameter 7) get a box from −4 to +4, and the
        // compass ring (27) one from −14 to +14.
        const int r = p.taille.width() / 2 + 1;
        return QRect(p.a - QPoint(r, r), p.a + QPoint(r, r));
    }
    case Trace::Lame:
        // The hatches reach 2 px across the blade and 1 px along it from the line, inside this 4
        // px margin.
        return QRect(p.a, p.b).normalized().adjusted(-4, -4, 4, 4);
    }
    // Reached only for a trace value outside the cases above.
    return {};
}

} // namespace moteur::schema
