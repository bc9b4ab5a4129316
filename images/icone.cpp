// The program's icon for the desktop (menus, software centre): a compass
// needle between two coils, the bench in small. Two drawings of the same picture: one laid on a 16-pixel grid, so
// that the coils and the needle stay sharp and apart in a panel or a title
// bar, and one on a 256 grid with the coils' windings, for the menus and the
// software centre.
#include "images/images.h"

#include <QPainter>
#include <QLinearGradient>

#include <array>
#include <cmath>

namespace moteur {

namespace {

// The left coil; the right one is its mirror image.
struct GeometrieIcone
{
    double cote;                      // the grid the numbers below are on
    QRectF enroulement;               // the winding
    std::array<QRectF, 2> joues;      // the bobbin's flanges, outer and inner (empty: none)
    double arrondiJoue;               // their corners
    Qt::Orientation spires;           // the turns of wire drawn across the winding
    double premiereSpire, pasSpire;   // where the first turn lies, and the step between two
    double traitSpire;                // width of a turn's line
    bool ombre;                       // the winding shaded as a cylinder
    QPointF centre;                   // the compass
    double rayonBoitier, rayonCadran; // its case and its dial
    double demiLongueur, demiLargeur; // the needle, from the pivot to a tip, and across
    double rayonPivot;                // 0: no pivot drawn
};

// The needle points north-east: plainly a compass needle, and turned from
// one coil towards the other as in the middle of a step.
constexpr double ANGLE_AIGUILLE = 45.0;

// At 16 pixels every edge lies on a pixel's edge, and the turns are whole
// rows: a few stripes read as a coil where a true bobbin would blur.
const GeometrieIcone PETITE{16.0,
                            QRectF(1, 3, 2, 10),
                            {QRectF(0, 2, 1, 12), QRectF()},
                            0.0,
                            Qt::Horizontal,
                            4.0,
                            2.0,
                            1.0,
                            false,
                            QPointF(8, 8),
                            5.25,
                            4.0,
                            4.1,
                            1.4,
                            0.0};

// A bobbin whose axis points at the compass, as on the bench.
const GeometrieIcone GRANDE{256.0,
                            QRectF(20, 60, 44, 136),
                            {QRectF(6, 44, 14, 168), QRectF(64, 44, 14, 168)},
                            4.0,
                            Qt::Vertical,
                            24.0,
                            8.0,
                            2.5,
                            true,
                            QPointF(128, 128),
                            52.0,
                            42.0,
                            37.0,
                            10.0,
                            5.0};

// The shades of the icon alone (the copper and the needle's red as on the
// bench view, a little deeper so that they hold at 16 pixels).
const QColor cuivre(196, 118, 46);
const QColor cuivreClair(232, 168, 96);
const QColor cuivreFonce(112, 58, 18);
const QColor joue(58, 44, 36);
const QColor boitier(112, 112, 112);
const QColor boitierBord(48, 48, 48);
const QColor cadran(255, 255, 255);
const QColor nord(214, 24, 24);
const QColor sud(56, 56, 64);

// Smaller sizes than this take the drawing made for 16 pixels.
constexpr int TAILLE_MAX_PETITE = 40;

void dessinerBobine(QPainter &p, const GeometrieIcone &g)
{
    p.setPen(Qt::NoPen);
    const QRectF &e = g.enroulement;
    if (g.ombre) {
        // Lit from above: the winding's top half catches the light.
        QLinearGradient degrade(e.topLeft(), e.bottomLeft());
        degrade.setColorAt(0.0, cuivreFonce);
        degrade.setColorAt(0.3, cuivreClair);
        degrade.setColorAt(0.6, cuivre);
        degrade.setColorAt(1.0, cuivreFonce);
        p.setBrush(degrade);
    } else {
        p.setBrush(cuivre);
    }
    p.drawRect(e);
    p.setBrush(cuivreFonce);
    if (g.spires == Qt::Horizontal) {
        for (double y = g.premiereSpire; y + g.traitSpire <= e.bottom(); y += g.pasSpire)
            p.drawRect(QRectF(e.left(), y, e.width(), g.traitSpire));
    } else {
        for (double x = g.premiereSpire; x + g.traitSpire <= e.right(); x += g.pasSpire)
            p.drawRect(QRectF(x, e.top(), g.traitSpire, e.height()));
    }
    p.setBrush(joue);
    for (const QRectF &j : g.joues)
        if (!j.isEmpty())
            p.drawRoundedRect(j, g.arrondiJoue, g.arrondiJoue);
}

void dessinerBoussole(QPainter &p, const GeometrieIcone &g)
{
    p.setPen(Qt::NoPen);
    p.setBrush(boitierBord);
    p.drawEllipse(g.centre, g.rayonBoitier, g.rayonBoitier);
    p.setBrush(boitier);
    const double bord = (g.rayonBoitier - g.rayonCadran) / 3.0;
    p.drawEllipse(g.centre, g.rayonBoitier - bord, g.rayonBoitier - bord);
    p.setBrush(cadran);
    p.drawEllipse(g.centre, g.rayonCadran, g.rayonCadran);

    // The needle: a lozenge along its bearing, north half red.
    p.save();
    p.translate(g.centre);
    p.rotate(ANGLE_AIGUILLE);
    const double l = g.demiLongueur, w = g.demiLargeur;
    p.setBrush(nord);
    p.drawPolygon(QPolygonF({QPointF(0, -l), QPointF(w, 0), QPointF(-w, 0)}));
    p.setBrush(sud);
    p.drawPolygon(QPolygonF({QPointF(0, l), QPointF(w, 0), QPointF(-w, 0)}));
    p.restore();
    if (g.rayonPivot > 0.0) {
        p.setBrush(boitierBord);
        p.drawEllipse(g.centre, g.rayonPivot, g.rayonPivot);
    }
}

} // namespace

QImage imageIconeProgramme(int taille)
{
    if (taille <= 0)
        return {};
    // Premultiplied, as a window icon's pixmaps hold it.
    QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const GeometrieIcone &g = taille <= TAILLE_MAX_PETITE ? PETITE : GRANDE;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(taille / g.cote, taille / g.cote);
    dessinerBobine(p, g);
    // The right coil, mirrored about the middle.
    p.save();
    p.translate(g.cote, 0);
    p.scale(-1, 1);
    dessinerBobine(p, g);
    p.restore();
    dessinerBoussole(p, g);
    return image;
}

} // namespace moteur
