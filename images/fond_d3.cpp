// Face of the toggle D3: faint formulas and arrows on a pale cream ground.
// The button shows only its middle, under a black caption, so every stroke
// stays light.
#include "images/donnees_images.h"
#include "images/images.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace moteur {

namespace {

// A small fixed generator: the picture is the same at every run.
class Hasard
{
public:
    explicit Hasard(std::uint32_t graine) : etat_(graine) {}
    int entre(int min, int max)
    {
        etat_ = etat_ * 1664525u + 1013904223u;
        return min + int((etat_ >> 8) % std::uint32_t(max - min + 1));
    }

private:
    std::uint32_t etat_;
};

void fleche(QPainter &p, QPointF de, QPointF vers, qreal pointe)
{
    p.drawLine(de, vers);
    const QPointF d = vers - de;
    const qreal l = std::hypot(d.x(), d.y());
    if (l < 1)
        return;
    const QPointF u = d / l, n(-u.y(), u.x());
    p.drawLine(vers, vers - u * pointe + n * pointe * 0.5);
    p.drawLine(vers, vers - u * pointe - n * pointe * 0.5);
}

void flecheCourbe(QPainter &p, QPointF de, QPointF controle, QPointF vers, qreal pointe)
{
    QPainterPath chemin(de);
    chemin.quadTo(controle, vers);
    p.drawPath(chemin);
    fleche(p, vers - (vers - controle) * 0.05, vers, pointe);
}

} // namespace

QImage imageFondD3(QSize partie, qreal dpr)
{
    const int largeur = tailleFondD3.width(), hauteur = tailleFondD3.height();
    partie = partie.boundedTo(tailleFondD3);
    if (partie.isEmpty())
        return {};
    // What the toggle shows, kept as pixels: painting it loads three fonts.
    if (partie == donnees::tailleFaceD3 && dpr == 1.0)
        return QImage(reinterpret_cast<const uchar *>(donnees::pixelsFaceD3), partie.width(), partie.height(),
                      partie.width() * 4, QImage::Format_RGB32);
    // The part keeps the picture's middle at its own middle, as the button
    // centres it.
    const QRect vue(QRect(QPoint(0, 0), tailleFondD3).center() - QRect(QPoint(0, 0), partie).center(), partie);
    const QRectF visible(vue);

    // Shaping and filling the rotated formulas is the cost, not the canvas.
    // The whole canvas keeps every stroke as in the whole picture: a line
    // cut at the edge of a smaller one is antialiased slightly differently.
    QImage image = toile(QSize(largeur, hauteur), dpr, QImage::Format_RGB32);
    image.fill(QColor(255, 250, 232));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    const QColor beige(226, 212, 180);
    const QColor beigeClair(236, 226, 202);

    static const char16_t *const formules[] = {
        u"ω = 2π·f",      u"θ(t) = θ₀ + ω·t",   u"Φ = N·B·S·cos α",   u"e = −dΦ/dt",    u"B = μ₀·n·I",
        u"∫ B·dl = μ₀·I", u"u = R·i + L·di/dt", u"C = k·Φ·I",         u"α = 360° / 2p", u"P = U·I",
        u"Σ Fᵢ = m·a",    u"J·dω/dt = Γ",       u"sin²x + cos²x = 1", u"e^iπ + 1 = 0",  u"√(a² + b²)",
        u"∂B/∂t",         u"F = q·v ∧ B",       u"Γ = m ∧ B",         u"n = f / p",     u"dθ = 90°",
    };
    Hasard h(0x5EED);
    QFont f = policeDessin({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    f.setItalic(true);

    // Formulas in a loose grid, each a little tilted.
    int i = 0;
    for (int y = 10; y < hauteur; y += 46) {
        for (int x = -40 + (y / 46) % 3 * 30; x < largeur; x += 190) {
            f.setPixelSize(h.entre(15, 26));
            p.setFont(f);
            p.setPen(i % 3 ? beige : beigeClair);
            p.save();
            p.translate(x + h.entre(0, 30), y + h.entre(18, 30));
            p.rotate(h.entre(-12, 12));
            // Drawn only if its ink may reach the part; the random draws above
            // are taken all the same. The ink of these formulas stays within
            // 0.8 em above the baseline, 0.3 em below and one em a character:
            // the box has a margin over that, and two pixels more for hinting.
            const QString formule = QString::fromUtf16(formules[i % std::size(formules)]);
            const qreal em = f.pixelSize();
            const QRectF encreMax
                = QRectF(-0.5 * em, -1.1 * em, (formule.size() + 0.5) * em, 1.6 * em).adjusted(-2, -2, 2, 2);
            if (p.transform().mapRect(encreMax).intersects(visible))
                p.drawText(0, 0, formule);
            p.restore();
            ++i;
        }
    }

    // Arrows, straight and curved, scattered over the formulas.
    // A curve lies within the triangle of its ends and control point; the
    // margin holds the head and the pen.
    const auto atteint = [&visible](std::initializer_list<QPointF> points, qreal pointe) {
        QRectF r(*points.begin(), QSizeF());
        for (const QPointF &q : points)
            r |= QRectF(q, QSizeF());
        return r.adjusted(-2 * pointe, -2 * pointe, 2 * pointe, 2 * pointe).intersects(visible);
    };
    p.setPen(QPen(beige, 2));
    for (int k = 0; k < 18; ++k) {
        const QPointF de(h.entre(0, largeur), h.entre(0, hauteur));
        const QPointF vers = de + QPointF(h.entre(-90, 90), h.entre(-70, 70));
        if (k % 2) {
            if (atteint({de, vers}, 10))
                fleche(p, de, vers, 10);
        } else {
            const QPointF controle = (de + vers) / 2 + QPointF(h.entre(-40, 40), h.entre(-40, 40));
            if (atteint({de, controle, vers}, 10))
                flecheCourbe(p, de, controle, vers, 10);
        }
    }
    // One arrow through the middle, the part the button shows.
    p.setPen(QPen(beigeClair, 2));
    fleche(p, QPointF(236, 290), QPointF(318, 262), 9);
    p.end();
    if (vue == QRect(0, 0, largeur, hauteur))
        return image;
    QImage partieVue = image.copy(QRectF(QPointF(vue.topLeft()) * dpr, QSizeF(vue.size()) * dpr).toRect());
    partieVue.setDevicePixelRatio(dpr);
    return partieVue;
}

} // namespace moteur
