/*
 * Builds the bench view's layout table from the grid of constants below. Each lamp, relay, coil,
 * the dial, the ground's items and the changing texts are built by a helper on first use and kept
 * in a function-local static, so every caller shares the same objects. zone() returns literal
 * rectangles that do not follow the constants: moving an element means checking its zone by hand.
 * cadrage() fits the whole picture into a view of any size.
 */
#include "images/banc_simule_geometrie.h"

#include <algorithm>
#include <cmath>

namespace moteur::banc_simule {

namespace {

// The picture's grid: the lamps' row, the relays' boxes, the coils, the
// compass and the steps column; every other coordinate follows from these.
constexpr double yLampes = 50;
// lampe() places line n at 34 + (3 - n) * 48, so D3 is at x 34, D2 at 82, D1 at 130 and D0 at 178,
// all on y 50.
constexpr double xPremiereLampe = 34; // D3
constexpr double ecartLampes = 48;
const QRectF cadreRelais2(270, 100, 210, 50);
const QRectF cadreRelais1(270, 184, 210, 50);
const QRectF corpsBobine2(530, 66, 64, 40);
const QRectF corpsBobine1(680, 172, 40, 60);
const QPointF centreBoussole(700, 86);
constexpr double rayonBoussole = 66;
// The separation at x 842 sits 8 units left of the steps column at 850.
constexpr double xColonnePas = 850;
constexpr double largeurColonnePas = 182;
constexpr double xSeparation = 842;
constexpr double xCoudeFil2 = 495; // where the wire from RELAIS 2 turns up to BOBINE 2
// Texts: the plain ones and the names, then the titles.
constexpr int pixelsTexte = pixelsMin;
constexpr int pixelsTitre = 15;

Texte texte(const QRectF &boite, int pixels, bool gras, Qt::Alignment alignement, const QString &t = QString())
{
    return Texte{boite, pixels, gras, alignement, t};
}

const Qt::Alignment aGauche = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignVCenter;

// Bearing in degrees to a direction on the picture (y grows downwards).
QPointF direction(double degres)
{
    // sin gives x and -cos gives y, so 0° points up (north) and 90° points right (east):
    // direction(90) is (1, about 0).
    const double a = degres * 3.14159265358979323846 / 180.0;
    return QPointF(std::sin(a), -std::cos(a));
}

Lampe lampe(int ligne)
{
    Lampe l;
    l.ligne = ligne;
    l.centre = QPointF(xPremiereLampe + (3 - ligne) * ecartLampes, yLampes);
    l.rayon = 12;
    // The glow reaches 24 units from the centre, which is the half-width of the vignette.
    l.rayonHalo = 2 * l.rayon;
    l.reflet = l.centre - QPointF(3, 3);
    l.rayonReflet = l.rayon * 1.4;
    // The name's 36-unit box is centred under the lamp, 3 below the glass: for every lamp it spans
    // y 65 to 83.
    l.nom = texte(QRectF(l.centre.x() - 18, l.centre.y() + l.rayon + 3, 36, 18), pixelsTexte, true, Qt::AlignCenter,
                  QStringLiteral("D%1").arg(ligne));
    // The vignette spans y 26 to 84, so it holds the glow and the name, which ends at 83.
    l.vignette = QRectF(l.centre.x() - 24, l.centre.y() - 24, 48, 58).toAlignedRect();
    return l;
}

// A relay's box: its coil on the left, the changeover in the middle, its
// name and state on the right.
Relais relaisDans(int numero, const QString &ligne, const QRectF &cadre)
{
    Relais r;
    r.numero = numero;
    r.nom = QStringLiteral("RELAIS %1").arg(numero);
    r.ligne = ligne;
    r.cadre = cadre;
    r.rayonCoins = 5;
    r.bobine = QRectF(cadre.left() + 10, cadre.top() + 12, 34, 20);
    r.diagonale = QLineF(r.bobine.topLeft() + QPointF(8, 0), r.bobine.bottomRight() - QPointF(8, 0));
    // For RELAIS 2 (frame left 270, top 100), the blades stand at x 326 and 350, and their
    // contacts at y 114 and 130.
    const double x0 = cadre.left() + 56, x1 = x0 + 24, yh = cadre.top() + 14, yb = cadre.top() + 30;
    r.hautGauche = QPointF(x0, yh);
    r.basGauche = QPointF(x0, yb);
    r.hautDroit = QPointF(x1, yh);
    r.basDroit = QPointF(x1, yb);
    r.rayonContact = 2.5;
    // The dotted link runs from the coil's right edge (x 314 for RELAIS 2) to 4 units short of the
    // contacts (x 322).
    r.liaison = QLineF(QPointF(r.bobine.right(), r.bobine.center().y()), QPointF(x0 - 4, r.bobine.center().y()));
    r.titre = texte(QRectF(cadre.left() + 92, cadre.top() + 4, cadre.width() - 96, 20), pixelsTitre, true, aGauche,
                    r.nom);
    // The state sits one row (21) under the title and has no fixed words; its text is supplied
    // when painting.
    r.etat = texte(r.titre.boite.translated(0, 21), pixelsTexte, false, aGauche);
    r.vignette = cadre.toAlignedRect();
    return r;
}

Bobine bobineDans(int numero, const QRectF &corps, bool axeVertical)
{
    Bobine b;
    b.numero = numero;
    b.corps = corps;
    b.rayonCoins = 4;
    b.axeVertical = axeVertical;
    const int spires = 9;
    // With i from 1 to 8 there are eight turns at ninths of the body, so no turn lies on the
    // body's edges.
    for (int i = 1; i < spires; ++i) {
        const double t = double(i) / spires;
        if (axeVertical) {
            const double y = corps.top() + t * corps.height();
            b.spires.emplace_back(QPointF(corps.left() + 1, y), QPointF(corps.right() - 1, y));
        } else {
            const double x = corps.left() + t * corps.width();
            b.spires.emplace_back(QPointF(x, corps.top() + 1), QPointF(x, corps.bottom() - 1));
        }
    }
    // Right-hand rule: BOBINE 1 (field north) carries a direct current to the
    // right on its front turns, BOBINE 2 (field east) downwards.
    const QPointF c = corps.center();
    // Two arrows, a quarter of the body either side of its centre. For BOBINE 1 (centre 700, 202;
    // 40 wide) dx is 14, giving arrows from x 686 to 714 at y 187 and 217.
    for (double decalage : {-0.25, 0.25}) {
        if (axeVertical) {
            const double y = c.y() + decalage * corps.height();
            const double dx = corps.width() / 2 - 6;
            b.fleches.emplace_back(QPointF(c.x() - dx, y), QPointF(c.x() + dx, y));
        } else {
            const double x = c.x() + decalage * corps.width();
            const double dy = corps.height() / 2 - 6;
            b.fleches.emplace_back(QPointF(x, c.y() - dy), QPointF(x, c.y() + dy));
        }
    }
    b.pointe = 8;
    const QString nom = QStringLiteral("BOBINE %1").arg(numero);
    if (axeVertical) {
        // Below the compass: its texts on its left.
        b.nom = texte(QRectF(corps.left() - 120, corps.top() + 2, 114, 18), pixelsTitre, true, aDroite, nom);
        b.courant = texte(QRectF(corps.left() - 120, corps.top() + 21, 114, 18), pixelsTexte, false, aDroite);
        b.vignette = QRectF(corps.left() - 120, corps.top(), corps.right() - corps.left() + 120, corps.height())
                         .toAlignedRect();
    } else {
        // Left of the compass: its name above, its current below.
        b.nom = texte(QRectF(corps.left() - 20, corps.top() - 22, corps.width() + 40, 18), pixelsTitre, true,
                      Qt::AlignCenter, nom);
        b.courant = texte(QRectF(corps.left() - 30, corps.bottom() + 4, corps.width() + 60, 18), pixelsTexte, false,
                          Qt::AlignCenter);
        // The vignette is widened by 30 units on each side for the current's text and lengthened
        // by 23 units to hold it, since the text ends 22 below the body. The name, placed above
        // the vignette's top, lies outside it.
        b.vignette = QRectF(corps.left() - 30, corps.top(), corps.width() + 60, corps.height() + 23).toAlignedRect();
    }
    return b;
}

Cadran construireCadran()
{
    Cadran c;
    c.centre = centreBoussole;
    c.rayon = rayonBoussole;
    c.rayonBoitier = rayonBoussole + 6;
    for (int graduation = 0; graduation < 360; graduation += 15) {
        // This gives 24 graduations running inward from the rim: 9 units long at each multiple of
        // 45° (8 of them), 4 units otherwise.
        const double longueur = graduation % 45 == 0 ? 9 : 4;
        const QPointF d = direction(graduation);
        c.graduations.emplace_back(c.centre + d * c.rayon, c.centre + d * (c.rayon - longueur));
    }
    const QString points[4] = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")};
    for (int n = 0; n < 4; ++n) {
        // The cardinal letters are centred 17 inside the rim, 49 from the centre: N is at (700,
        // 37).
        const QPointF p = c.centre + direction(90.0 * n) * (c.rayon - 17);
        c.points[std::size_t(n)] = texte(QRectF(p.x() - 9, p.y() - 9, 18, 18), pixelsTexte, true, Qt::AlignCenter,
                                         points[n]);
    }
    c.nom = texte(QRectF(c.centre.x() + 26, c.centre.y() + c.rayon + 8, 100, 18), pixelsTitre, true, aGauche,
                  QStringLiteral("BOUSSOLE"));
    // The needle and the field's arrow share one length, 39.
    c.longueurAiguille = c.rayon - 27;
    c.largeurAiguille = 6;
    c.rayonPivot = 3.5;
    c.longueurChamp = c.rayon - 27;
    c.pointeChamp = 7;
    return c;
}

} // namespace

Cadrage cadrage(const QSize &vue)
{
    Cadrage c;
    // The smaller ratio wins so that the whole picture fits. For a 2080 x 600 view, echelle is
    // min(2, 2.5) = 2, and origine is (0, floor(120 / 2)) = (0, 60).
    c.echelle = std::min(vue.width() / double(largeur), vue.height() / double(hauteur));
    // floor keeps the origin on whole pixels, so a part painted alone lines up with the full
    // picture.
    c.origine = QPointF(std::floor((vue.width() - largeur * c.echelle) / 2),
                        std::floor((vue.height() - hauteur * c.echelle) / 2));
    return c;
}

QRect zone(Partie partie)
{
    // Only single flags have their own zone; Toutes, or any combination such as Lignes | Circuit,
    // falls through to the whole picture.
    switch (partie) {
    case Lignes:
        return QRect(0, 0, 262, 106);
    case Ecritures:
        return QRect(10, 106, 250, 18);
    case Circuit:
        return QRect(262, 60, 462, 180);
    case Boussole:
        return QRect(625, 11, 150, 150);
    case Pas:
        // A column right of the bench: the view is wide and low, so that it
        // fits below the main window on a 1024 x 768 screen with its texts
        // still readable.
        return QRect(846, 28, 190, 82);
    case Retards:
        // In the free part of the steps column, under its reset button:
        // nothing there moves.
        return QRect(846, 146, 190, 58);
    case Toutes:
        break;
    }
    return QRect(0, 0, largeur, hauteur);
}

std::vector<QRect> zonesOctet()
{
    // This yields six rectangles: the lamps' zone, the compass's zone, then RELAIS 2, RELAIS 1,
    // BOBINE 2 and BOBINE 1.
    std::vector<QRect> z = {zone(Lignes), zone(Boussole)};
    for (const Relais &r : relais())
        z.push_back(r.vignette);
    for (const Bobine &b : bobines())
        z.push_back(b.vignette);
    return z;
}

const std::array<Lampe, 4> &lampes()
{
    // The order 3, 2, 1, 0 puts D3 first and leftmost.
    static const std::array<Lampe, 4> l = {lampe(3), lampe(2), lampe(1), lampe(0)};
    return l;
}

const std::array<Relais, 2> &relais()
{
    // RELAIS 2 is driven by D3 and sits in the upper frame; RELAIS 1 is driven by D0 and sits in
    // the lower frame.
    static const std::array<Relais, 2> r = {relaisDans(2, QStringLiteral("D3"), cadreRelais2),
                                            relaisDans(1, QStringLiteral("D0"), cadreRelais1)};
    return r;
}

const std::array<Bobine, 2> &bobines()
{
    static const std::array<Bobine, 2> b = {bobineDans(2, corpsBobine2, false), bobineDans(1, corpsBobine1, true)};
    return b;
}

const Cadran &cadran()
{
    static const Cadran c = construireCadran();
    return c;
}

const Texte &titreLignes()
{
    static const Texte t = texte(QRectF(10, 4, 240, 20), pixelsTitre, true, aGauche, QStringLiteral("Lignes du port"));
    return t;
}

const Texte &titrePas()
{
    static const Texte t = texte(QRectF(xColonnePas, 4, largeurColonnePas, 20), pixelsTitre, true, aGauche,
                                 QStringLiteral("Pas du moteur"));
    return t;
}

const std::vector<QPolygonF> &fils()
{
    // From each relay's changeover to the far end of its coil.
    static const std::vector<QPolygonF> f = [] {
        // fil2 leaves RELAIS 2 at y 114, runs right to x 495, rises to y 98 and ends at BOBINE 2's
        // left edge (x 530). fil1 runs straight along y 222, which lies within BOBINE 1's body
        // (172 to 232).
        const double y2 = cadreRelais2.top() + 14, yBobine2 = corpsBobine2.bottom() - 8;
        const double y1 = cadreRelais1.top() + 38;
        QPolygonF fil2, fil1;
        fil2 << QPointF(cadreRelais2.right(), y2) << QPointF(xCoudeFil2, y2) << QPointF(xCoudeFil2, yBobine2)
             << QPointF(corpsBobine2.left(), yBobine2);
        fil1 << QPointF(cadreRelais1.right(), y1) << QPointF(corpsBobine1.left(), y1);
        return std::vector<QPolygonF>{fil2, fil1};
    }();
    return f;
}

const std::array<QLineF, 2> &axes()
{
    // Each coil's axis, from the coil to the compass's box.
    static const std::array<QLineF, 2> a = {
        QLineF(QPointF(corpsBobine2.right(), centreBoussole.y()),
               QPointF(centreBoussole.x() - rayonBoussole - 6, centreBoussole.y())),
        QLineF(QPointF(centreBoussole.x(), corpsBobine1.top()),
               QPointF(centreBoussole.x(), centreBoussole.y() + rayonBoussole + 6))};
    return a;
}

QLineF separation()
{
    // The line is inset 8 units from the top and bottom of the picture.
    return QLineF(QPointF(xSeparation, 8), QPointF(xSeparation, hauteur - 8));
}

const Texte &texteOctet()
{
    // At y 88 the byte's text lies under the lamps' names, which end at 83, and inside the Lignes
    // zone.
    static const Texte t = texte(QRectF(10, 88, 250, 18), pixelsTexte, false, aGauche);
    return t;
}

const Texte &texteEcritures()
{
    // The writes' text fills exactly the Ecritures zone.
    static const Texte t = texte(QRectF(zone(Ecritures)), pixelsTexte, false, aGauche);
    return t;
}

const std::array<Texte, 4> &textesPas()
{
    const auto ligne = [](double y, bool gras) {
        return texte(QRectF(xColonnePas, y, largeurColonnePas, 18), pixelsTexte, gras, aGauche);
    };
    // The rows are 18 units apart from y 30; the bearing's row at y 90 sits 6 lower than that
    // spacing gives. The third row, the lost steps, is bold.
    static const std::array<Texte, 4> t = {ligne(30, false), ligne(48, false), ligne(66, true), ligne(90, false)};
    return t;
}

const std::array<Texte, 3> &textesRetards()
{
    // "écritures manquées :" is wider than the column: the count goes under.
    const auto ligne = [](double y, const QString &fixe = QString()) {
        return texte(QRectF(xColonnePas, y, largeurColonnePas, 18), pixelsTexte, false, aGauche, fixe);
    };
    // The rows span y 148 to 202, inside the Retards zone (146 to 204). Only the middle row has
    // fixed words; the first and last rows are filled when painting.
    static const std::array<Texte, 3> t = {ligne(148), ligne(166, QStringLiteral("écritures manquées")), ligne(184)};
    return t;
}

const std::vector<Controle> &controles()
{
    // The windows' commands above the relays, where nothing is drawn.
    static const std::vector<Controle> c = {{"boutonCarte", QRect(10, 166, 180, 28), pixelsTexte},
                                            {"carte", QRect(10, 198, 250, 40), pixelsTexte}, // below its button
                                            {"remiseAZeroPas", QRect(850, 114, 150, 28), pixelsTexte},
                                            {"chronogramme", QRect(270, 12, 210, 28), pixelsTexte},
                                            {"disposer", QRect(270, 48, 210, 28), pixelsTexte},
                                            {"essaiVitesse", QRect(490, 12, 130, 28), pixelsTexte},
                                            {"reglages", QRect(850, 208, 150, 28), pixelsTexte}};
    return c;
}

} // namespace moteur::banc_simule
