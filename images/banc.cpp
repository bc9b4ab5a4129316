// The picture of the bench in the device window, drawn by code: push-button
// module on the left, socket board in the middle, coils and compass on the
// right, on a pale table.
#include "images/images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace moteur {

namespace {

// Draws the cubic curve from de to vers twice: first 1.2 wider in the colour darkened by 150, then
// in the colour itself, so the lead gets a dark outline. The brush is turned off so the curve is
// not filled.
void cordon(QPainter &p, const QColor &c, QPointF de, QPointF c1, QPointF c2, QPointF vers, qreal epaisseur = 2.6)
{
    QPainterPath chemin(de);
    chemin.cubicTo(c1, c2, vers);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.darker(150), epaisseur + 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(chemin);
    p.setPen(QPen(c, epaisseur, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(chemin);
}

// A grey ring of radius 6.5 with a cap of radius 4.8 over it. The cap's gradient is centred 1.5 up
// and to the left of the middle, so it looks lit from the upper left.
void bouton(QPainter &p, QPointF centre, const QColor &c)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 95));
    p.drawEllipse(centre, 6.5, 6.5);
    QRadialGradient g(centre - QPointF(1.5, 1.5), 5.5);
    g.setColorAt(0, c.lighter(160));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 4.8, 4.8);
}

// A disc of radius 3.2 in the given colour with a dark hole of radius 1.2 at its centre.
void douille(QPainter &p, QPointF centre, const QColor &c)
{
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.setBrush(c);
    p.drawEllipse(centre, 3.2, 3.2);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(centre, 1.2, 1.2);
}

// A plug seen from the side: coloured body with a darker collar.
void fiche(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c.darker(170), 0.8));
    p.setBrush(c);
    p.drawRoundedRect(r, 1.5, 1.5);
    // A darker band 1.2 high along the bottom makes the collar, and a lighter stripe 1.2 wide down
    // the left side gives a highlight.
    p.fillRect(QRectF(r.left() + 1, r.bottom() - 1.6, r.width() - 2, 1.2), c.darker(130));
    p.fillRect(QRectF(r.left() + 1.5, r.top() + 1, 1.2, r.height() - 3), c.lighter(140));
}

// A copper coil: windings across its axis between two dark flanges.
void bobine(QPainter &p, const QRectF &r, bool horizontale)
{
    const QColor cuivre(196, 112, 52);
    // The gradient runs across the coil's axis, top to bottom for a horizontal coil and left to
    // right for an upright one, so the copper looks round.
    QLinearGradient g = horizontale ? QLinearGradient(r.topLeft(), r.bottomLeft())
                                    : QLinearGradient(r.topLeft(), r.topRight());
    g.setColorAt(0, cuivre.lighter(135));
    g.setColorAt(0.45, cuivre);
    g.setColorAt(1, cuivre.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.setPen(QPen(cuivre.darker(190), 0.6));
    if (horizontale) {
        // A slanted line every 1.8 units stands for the turns. The flanges, 3 units thick, lie
        // just outside r at each end of the axis.
        for (qreal x = r.left() + 1.5; x < r.right(); x += 1.8)
            p.drawLine(QPointF(x, r.top()), QPointF(x - 0.6, r.bottom()));
        p.fillRect(QRectF(r.left() - 3, r.top() - 3, 3, r.height() + 6), QColor(60, 50, 45));
        p.fillRect(QRectF(r.right(), r.top() - 3, 3, r.height() + 6), QColor(60, 50, 45));
    } else {
        for (qreal y = r.top() + 1.5; y < r.bottom(); y += 1.8)
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y - 0.6));
        p.fillRect(QRectF(r.left() - 3, r.top() - 3, r.width() + 6, 3), QColor(60, 50, 45));
        p.fillRect(QRectF(r.left() - 3, r.bottom(), r.width() + 6, 3), QColor(60, 50, 45));
    }
}

void boussole(QPainter &p, QPointF c, qreal rayon)
{
    p.setPen(QPen(QColor(70, 70, 70), 1.2));
    QRadialGradient g(c, rayon);
    g.setColorAt(0, QColor(252, 252, 246));
    g.setColorAt(1, QColor(220, 222, 214));
    p.setBrush(g);
    p.drawEllipse(c, rayon, rayon);
    p.setPen(QPen(QColor(120, 120, 120), 0.6));
    // Eight ticks, one every 45 degrees, each drawn at the top of a rotated frame. save/restore
    // keeps the rotations from adding up.
    for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(c);
        p.rotate(45 * k);
        p.drawLine(QPointF(0, -rayon + 1), QPointF(0, -rayon + 3));
        p.restore();
    }
    // Needle, north half red.
    p.save();
    p.translate(c);
    // The needle's frame is turned 35 degrees anticlockwise from straight up.
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(0, -rayon + 2), QPointF(2.2, 0), QPointF(-2.2, 0)}));
    p.setBrush(QColor(40, 60, 140));
    p.drawPolygon(QPolygonF({QPointF(0, rayon - 2), QPointF(2.2, 0), QPointF(-2.2, 0)}));
    p.setBrush(QColor(230, 200, 80));
    p.drawEllipse(QPointF(0, 0), 1.3, 1.3);
    p.restore();
}

} // namespace

QImage imageBanc(qreal dpr)
{
    constexpr int largeur = 256, hauteur = 162;
    // The gradient below fills the whole 256 by 162 area first, since an RGB32 image has no
    // transparency to show through.
    QImage image = toile(QSize(largeur, hauteur), dpr, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient fond(0, 0, 0, hauteur);
    fond.setColorAt(0, QColor(238, 240, 238));
    fond.setColorAt(1, QColor(214, 216, 210));
    p.fillRect(QRect(0, 0, largeur, hauteur), fond);

    // Right: the large white module, with its shadow.
    const QRectF module(156, 20, 94, 122);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The same rounded rectangle shifted 3 right and 3 down in translucent black. Drawn first, it
    // shows only along the module's lower and right edges.
    p.drawRoundedRect(module.translated(3, 3), 3, 3);
    p.setPen(QPen(QColor(170, 172, 170), 1));
    p.setBrush(QColor(250, 250, 248));
    p.drawRoundedRect(module, 3, 3);
    const QPointF coin(222, 62); // where the coils' axes meet
    // The horizontal coil spans y 53 to 71, centred on y 62, and ends at x 204. The upright one
    // spans x 213 to 231, centred on x 222, below coin. The compass drawn at coin then sits where
    // both axes meet.
    bobine(p, QRectF(168, 53, 36, 18), true);
    bobine(p, QRectF(213, 82, 18, 40), false);
    boussole(p, coin, 13);
    for (const QPointF &borne : {QPointF(166, 90), QPointF(166, 100), QPointF(190, 130), QPointF(200, 130)})
        douille(p, borne, QColor(40, 40, 40));

    // Middle: the socket board with its row of stacked plugs.
    const QRectF carte(92, 96, 56, 28);
    p.setPen(QPen(QColor(120, 130, 110), 1));
    p.setBrush(QColor(226, 230, 212));
    p.drawRect(carte);
    p.fillRect(QRectF(95, 117, 50, 4), QColor(200, 200, 190));

    // Left: the push-button module.
    const QRectF boitier(8, 56, 66, 72);
    p.setPen(QPen(QColor(30, 35, 45), 1));
    p.setBrush(QColor(62, 72, 92));
    p.drawRoundedRect(boitier, 3, 3);
    p.setBrush(QColor(206, 210, 214));
    p.setPen(QPen(QColor(150, 150, 155), 0.8));
    p.drawRect(boitier.adjusted(5, 5, -5, -5));
    douille(p, QPointF(20, 66), QColor(200, 30, 30));
    douille(p, QPointF(31, 66), QColor(30, 30, 30));
    douille(p, QPointF(64, 80), QColor(235, 200, 30));
    douille(p, QPointF(64, 92), QColor(235, 200, 30));
    bouton(p, QPointF(24, 84), QColor(30, 30, 30));
    bouton(p, QPointF(44, 84), QColor(30, 30, 30));
    bouton(p, QPointF(24, 108), QColor(30, 30, 30));
    bouton(p, QPointF(44, 108), QColor(180, 30, 30));

    // Supply leads into the module, from the left.
    cordon(p, QColor(210, 30, 30), QPointF(0, 30), QPointF(10, 34), QPointF(18, 46), QPointF(20, 66));
    cordon(p, QColor(35, 35, 35), QPointF(0, 44), QPointF(14, 46), QPointF(30, 52), QPointF(31, 66));

    // Sockets of the board, each carrying a stack of plugs.
    const QColor jaune(240, 205, 30), orangeFiche(240, 130, 30), vert(40, 160, 60);
    // Each row lists one socket's plugs from the bottom up. A default, invalid QColor ends a
    // shorter stack, because the inner loop stops at the first one.
    const QColor piles[5][3] = {{jaune, orangeFiche, vert},
                                {jaune, vert, QColor()},
                                {orangeFiche, vert, QColor()},
                                {jaune, orangeFiche, vert},
                                {vert, QColor(), QColor()}};
    for (int k = 0; k < 5; ++k) {
        // Sockets are 10 apart starting at x 98. Each plug sits 8 above the one below it, so plugs
        // 9 high overlap by 1.
        const qreal x = 98 + k * 10;
        douille(p, QPointF(x + 3.5, 112), QColor(40, 40, 40));
        for (int n = 0; n < 3 && piles[k][n].isValid(); ++n)
            fiche(p, QRectF(x, 104 - n * 8, 7, 9), piles[k][n]);
    }

    // Yellow leads from the module to the lowest plugs.
    cordon(p, jaune, QPointF(64, 80), QPointF(80, 72), QPointF(90, 96), QPointF(101, 105));
    cordon(p, jaune, QPointF(64, 92), QPointF(80, 104), QPointF(120, 120), QPointF(131, 106));
    // Green leads from the top plugs to the coils.
    cordon(p, vert, QPointF(101, 89), QPointF(110, 60), QPointF(150, 70), QPointF(166, 90));
    cordon(p, vert, QPointF(131, 89), QPointF(140, 70), QPointF(155, 100), QPointF(166, 100));
    cordon(p, vert, QPointF(141, 104), QPointF(160, 140), QPointF(180, 145), QPointF(190, 130));
    cordon(p, vert, QPointF(121, 97), QPointF(150, 150), QPointF(195, 152), QPointF(200, 130));
    // These thinner leads, 1.4 wide, run inside the white module from an end of a coil to one of
    // its sockets.
    cordon(p, vert, QPointF(178, 62), QPointF(176, 80), QPointF(168, 84), QPointF(166, 90), 1.4);
    cordon(p, vert, QPointF(222, 118), QPointF(215, 126), QPointF(205, 128), QPointF(200, 130), 1.4);

    // The finger pressing the red button, coming from the lower left.
    p.save();
    p.translate(44, 108);
    p.rotate(38);
    p.setPen(QPen(QColor(170, 110, 80), 1));
    QLinearGradient peau(-6, 0, 6, 0);
    peau.setColorAt(0, QColor(238, 196, 166));
    peau.setColorAt(1, QColor(206, 150, 118));
    p.setBrush(peau);
    p.drawRoundedRect(QRectF(-6.5, -3, 13, 70), 6.5, 6.5);
    p.setBrush(QColor(248, 222, 206));
    p.setPen(QPen(QColor(200, 150, 130), 0.7));
    p.drawRoundedRect(QRectF(-4, -1, 8, 8), 3.5, 3.5);
    p.restore();
    return image;
}

} // namespace moteur
