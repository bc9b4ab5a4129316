#include "images/banc_simule_geometrie.h"

#include <cmath>

namespace moteur::banc_simule {

namespace {

// The picture's grid: the lamps' row, the relays' boxes, the coils, the
// compass and the steps column; every other coordinate follows from these.
constexpr double yLampes = 42;
constexpr double xPremiereLampe = 28; // D3
constexpr double ecartLampes = 42;
const QRectF cadreRelais2(10, 122, 176, 46);
const QRectF cadreRelais1(10, 196, 176, 46);
const QRectF corpsBobine2(218, 78, 64, 40);
const QRectF corpsBobine1(342, 188, 40, 64);
const QPointF centreBoussole(362, 98);
constexpr double rayonBoussole = 66;
constexpr double xColonnePas = 480;
constexpr double largeurColonnePas = 116;
constexpr double xSeparation = 472;
constexpr double xCoudeFil2 = 200; // where the wire from RELAIS 2 turns up to BOBINE 2

Texte texte(const QRectF &boite, int pixels, bool gras, Qt::Alignment alignement, const QString &t = QString())
{
    return Texte{boite, pixels, gras, alignement, t};
}

const Qt::Alignment aGauche = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignVCenter;

// Bearing in degrees to a direction on the picture (y grows downwards).
QPointF direction(double degres)
{
    const double a = degres * 3.14159265358979323846 / 180.0;
    return QPointF(std::sin(a), -std::cos(a));
}

Lampe lampe(int ligne)
{
    Lampe l;
    l.ligne = ligne;
    l.centre = QPointF(xPremiereLampe + (3 - ligne) * ecartLampes, yLampes);
    l.rayon = 11;
    l.rayonHalo = 2 * l.rayon;
    l.reflet = l.centre - QPointF(3, 3);
    l.rayonReflet = l.rayon * 1.4;
    l.nom = texte(QRectF(l.centre.x() - 16, l.centre.y() + l.rayon + 3, 32, 16), 12, true, Qt::AlignCenter,
                  QStringLiteral("D%1").arg(ligne));
    l.vignette = QRectF(l.centre.x() - 22, l.centre.y() - 22, 44, 52).toAlignedRect();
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
    const double x0 = cadre.left() + 56, x1 = x0 + 24, yh = cadre.top() + 14, yb = cadre.top() + 30;
    r.hautGauche = QPointF(x0, yh);
    r.basGauche = QPointF(x0, yb);
    r.hautDroit = QPointF(x1, yh);
    r.basDroit = QPointF(x1, yb);
    r.rayonContact = 2.5;
    r.liaison = QLineF(QPointF(r.bobine.right(), r.bobine.center().y()), QPointF(x0 - 4, r.bobine.center().y()));
    r.titre = texte(QRectF(cadre.left() + 92, cadre.top() + 4, cadre.width() - 96, 18), 12, true, aGauche, r.nom);
    r.etat = texte(r.titre.boite.translated(0, 17), 11, false, aGauche);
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
        b.nom = texte(QRectF(corps.left() - 110, corps.top() + 2, 104, 16), 12, true, aDroite, nom);
        b.courant = texte(QRectF(corps.left() - 110, corps.top() + 19, 104, 16), 11, false, aDroite);
        b.vignette = QRectF(corps.left() - 110, corps.top(), corps.right() - corps.left() + 110, corps.height())
                         .toAlignedRect();
    } else {
        // Left of the compass: its name above, its current below.
        b.nom = texte(QRectF(corps.left() - 20, corps.top() - 20, corps.width() + 40, 16), 12, true, Qt::AlignCenter,
                      nom);
        b.courant = texte(QRectF(corps.left() - 30, corps.bottom() + 4, corps.width() + 60, 16), 11, false,
                          Qt::AlignCenter);
        b.vignette = QRectF(corps.left() - 30, corps.top(), corps.width() + 60, corps.height() + 21).toAlignedRect();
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
        const double longueur = graduation % 45 == 0 ? 9 : 4;
        const QPointF d = direction(graduation);
        c.graduations.emplace_back(c.centre + d * c.rayon, c.centre + d * (c.rayon - longueur));
    }
    const QString points[4] = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")};
    for (int n = 0; n < 4; ++n) {
        const QPointF p = c.centre + direction(90.0 * n) * (c.rayon - 17);
        c.points[std::size_t(n)] = texte(QRectF(p.x() - 8, p.y() - 8, 16, 16), 12, true, Qt::AlignCenter, points[n]);
    }
    c.nom = texte(QRectF(c.centre.x() + 26, c.centre.y() + c.rayon + 8, 80, 16), 12, true, aGauche,
                  QStringLiteral("BOUSSOLE"));
    c.longueurAiguille = c.rayon - 27;
    c.largeurAiguille = 6;
    c.rayonPivot = 3.5;
    c.longueurChamp = c.rayon - 27;
    c.pointeChamp = 7;
    return c;
}

} // namespace

QRect zone(Partie partie)
{
    switch (partie) {
    case Lignes:
        return QRect(0, 0, 200, 92);
    case Ecritures:
        return QRect(10, 92, 180, 16);
    case Circuit:
        return QRect(0, 56, 382, 224);
    case Boussole:
        return QRect(289, 25, 147, 147);
    case Pas:
        // A column right of the bench, so that the view keeps the height that
        // lets it fit below the main window on a 1024 x 768 screen.
        return QRect(476, 26, 124, 84);
    case Retards:
        // In the free part of the steps column, under its reset button:
        // nothing there moves.
        return QRect(476, 140, 124, 56);
    case Toutes:
        break;
    }
    return QRect(0, 0, largeur, hauteur);
}

const std::array<Lampe, 4> &lampes()
{
    static const std::array<Lampe, 4> l = {lampe(3), lampe(2), lampe(1), lampe(0)};
    return l;
}

const std::array<Relais, 2> &relais()
{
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
    static const Texte t = texte(QRectF(10, 6, 170, 16), 12, true, aGauche, QStringLiteral("Lignes du port"));
    return t;
}

const Texte &titrePas()
{
    static const Texte t = texte(QRectF(xColonnePas, 6, largeurColonnePas, 16), 12, true, aGauche,
                                 QStringLiteral("Pas du moteur"));
    return t;
}

const std::vector<QPolygonF> &fils()
{
    // From each relay's changeover to the far end of its coil.
    static const std::vector<QPolygonF> f = [] {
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
    return QLineF(QPointF(xSeparation, 8), QPointF(xSeparation, hauteur - 8));
}

const Texte &texteOctet()
{
    static const Texte t = texte(QRectF(10, 76, 180, 16), 11, false, aGauche);
    return t;
}

const Texte &texteEcritures()
{
    static const Texte t = texte(QRectF(zone(Ecritures)), 11, false, aGauche);
    return t;
}

const std::array<Texte, 4> &textesPas()
{
    static const std::array<Texte, 4> t = {texte(QRectF(xColonnePas, 28, largeurColonnePas, 16), 11, false, aGauche),
                                           texte(QRectF(xColonnePas, 46, largeurColonnePas, 16), 11, false, aGauche),
                                           texte(QRectF(xColonnePas, 64, largeurColonnePas, 16), 11, true, aGauche),
                                           texte(QRectF(xColonnePas, 88, largeurColonnePas, 16), 11, false, aGauche)};
    return t;
}

const std::array<Texte, 3> &textesRetards()
{
    // "écritures manquées :" is wider than the column: the count goes under.
    static const std::array<Texte, 3> t = {texte(QRectF(xColonnePas, 142, largeurColonnePas, 16), 11, false, aGauche),
                                           texte(QRectF(xColonnePas, 160, largeurColonnePas, 16), 11, false, aGauche,
                                                 QStringLiteral("écritures manquées")),
                                           texte(QRectF(xColonnePas, 176, largeurColonnePas, 16), 11, false, aGauche)};
    return t;
}

const std::vector<Controle> &controles()
{
    static const std::vector<Controle> c = {{"boutonCarte", QRect(10, 250, 140, 24), 11},
                                            {"carte", QRect(156, 244, 182, 35), 10}, // below RELAIS 1's box
                                            {"remiseAZeroPas", QRect(480, 112, 112, 24), 11},
                                            {"essaiVitesse", QRect(480, 220, 112, 24), 11},
                                            {"reglages", QRect(480, 194, 112, 24), 11}, // room left below for one more
                                            {"chronogramme", QRect(480, 248, 112, 24), 11}};
    return c;
}

} // namespace moteur::banc_simule
