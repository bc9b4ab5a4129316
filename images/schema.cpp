// The bench schematic, painted from its geometry table.
#include "images/donnees_images.h"
#include "images/images.h"
#include "images/schema_geometrie.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace moteur {

namespace schema {

namespace {

QFont policeTexte(int pixels)
{
    QFont f = policeDessin({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixels);
    f.setBold(true);
    // Plain black pixels only: the pictures have three colours.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Ink of a text drawn at the origin, relative to that origin.
QRect encre(const QString &texte, const QFont &police)
{
    const QFontMetrics fm(police);
    const int marge = police.pixelSize() + 4;
    QImage brouillon(fm.horizontalAdvance(texte) + 2 * marge, 3 * marge, QImage::Format_RGB32);
    brouillon.fill(Qt::white);
    const QPoint origine(marge, 2 * marge);
    {
        QPainter p(&brouillon);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(police);
        p.setPen(Qt::black);
        p.drawText(origine, texte);
    }
    int x1 = brouillon.width(), y1 = brouillon.height(), x2 = -1, y2 = -1;
    for (int y = 0; y < brouillon.height(); ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(brouillon.constScanLine(y));
        for (int x = 0; x < brouillon.width(); ++x) {
            if (ligne[x] != blanc) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
        }
    }
    if (x2 < 0)
        return {};
    return QRect(QPoint(x1, y1), QPoint(x2, y2)).translated(-origine);
}

// The ink of each text at each size, measured once: kept by size rather
// than as a QFont, so that nothing of the font system outlives the
// application in the cache.
QRect encreMemorisee(const QString &texte, int pixels)
{
    static QMutex verrou;
    static QHash<QString, QRect> memoire;
    const QString cle = QStringLiteral("%1|%2").arg(texte).arg(pixels);
    QMutexLocker garde(&verrou);
    auto it = memoire.find(cle);
    if (it == memoire.end())
        it = memoire.insert(cle, encre(texte, policeTexte(pixels)));
    return *it;
}

// The kept sizes were fitted with Liberation Sans: a system without it gets
// the search. Asked once.
bool taillesGardeesValables()
{
    static const bool valables = QFontInfo(policeTexte(12)).family() == QLatin1String("Liberation Sans");
    return valables;
}

// The ink kept as pixels for this text at its kept size, if any.
const donnees::EncreTexte *encreGardee(const Primitive &p)
{
    for (std::size_t i = 0; i < donnees::nombreEncresTextes; ++i) {
        const donnees::EncreTexte &e = donnees::encresTextes[i];
        if (e.pixels == p.pixels && p.pixels > 0 && p.texte == QStringView(e.texte))
            return &e;
    }
    return nullptr;
}

// Whole pixels of the picture are whole pixels of the device: the kept ink
// is what the font would paint there.
bool pixelPourPixel(const QPainter &peintre)
{
    const QTransform t = peintre.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

void peindreTexte(QPainter &peintre, const Primitive &p)
{
    // Without a font to load: loading one costs more than the whole drawing.
    if (const donnees::EncreTexte *e = encreGardee(p); e && pixelPourPixel(peintre)) {
        QImage encre(e->largeur, e->hauteur, QImage::Format_ARGB32_Premultiplied);
        encre.fill(Qt::transparent);
        for (int y = 0; y < e->hauteur; ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(encre.scanLine(y));
            for (int x = 0; x < e->largeur; ++x)
                if (e->lignes[y][x] == '#')
                    ligne[x] = noir;
        }
        // Centred in the box as below.
        peintre.drawImage(QPoint(p.zone.left() + (p.zone.width() - e->largeur) / 2,
                                 p.zone.top() + (p.zone.height() - e->hauteur) / 2),
                          encre);
        return;
    }
    const int pixels = p.pixels > 0 && taillesGardeesValables() ? p.pixels : tailleAjustee(p.texte, p.zone.size());
    const QRect r = encreMemorisee(p.texte, pixels);
    if (!r.isValid())
        return;
    // Ink centred in the box, on whole pixels.
    const QPoint coin(p.zone.left() + (p.zone.width() - r.width()) / 2,
                      p.zone.top() + (p.zone.height() - r.height()) / 2);
    peintre.save();
    peintre.setFont(policeTexte(pixels));
    peintre.setPen(QColor(noir));
    peintre.drawText(coin - r.topLeft(), p.texte);
    peintre.restore();
}

void peindreCadre(QPainter &peintre, const QRect &r, int e, const QColor &c)
{
    peintre.fillRect(QRect(r.left(), r.top(), r.width(), e), c);
    peintre.fillRect(QRect(r.left(), r.bottom() - e + 1, r.width(), e), c);
    peintre.fillRect(QRect(r.left(), r.top(), e, r.height()), c);
    peintre.fillRect(QRect(r.right() - e + 1, r.top(), e, r.height()), c);
}

void peindrePointille(QPainter &peintre, const Primitive &p, const QColor &c)
{
    const QPoint d = p.b - p.a;
    const int longueur = std::max(std::abs(d.x()), std::abs(d.y()));
    const int pas = std::max(1, p.epaisseur);
    for (int i = 0; i <= longueur; i += pas) {
        const int x = p.a.x() + (longueur ? d.x() * i / longueur : 0);
        const int y = p.a.y() + (longueur ? d.y() * i / longueur : 0);
        peintre.fillRect(x, y, 1, 1, c);
    }
}

QPointF intersection(QPointF a1, QPointF a2, QPointF b1, QPointF b2)
{
    const QPointF da = a2 - a1, db = b2 - b1;
    const qreal det = da.x() * db.y() - da.y() * db.x();
    if (std::abs(det) < 1e-9)
        return a2;
    const qreal t = ((b1.x() - a1.x()) * db.y() - (b1.y() - a1.y()) * db.x()) / det;
    return a1 + t * da;
}

// Four points, each split along its axis with one half black, as on a
// compass rose; the ring below shows through the white halves.
void peindreEtoile(QPainter &peintre, const Primitive &p)
{
    const QPointF c(p.a);
    const QPointF n(c.x(), p.zone.top()), s(c.x(), p.zone.bottom());
    const QPointF o(p.zone.left(), c.y()), e(p.zone.right(), c.y());
    const qreal demiLarg = p.taille.width() / 2.0, demiHaut = p.taille.height() / 2.0;
    const QPointF ne = intersection(n, c + QPointF(demiLarg, 0), c - QPointF(0, demiHaut), e);
    const QPointF se = intersection(s, c + QPointF(demiLarg, 0), c + QPointF(0, demiHaut), e);
    const QPointF so = intersection(s, c - QPointF(demiLarg, 0), c + QPointF(0, demiHaut), o);
    const QPointF no = intersection(n, c - QPointF(demiLarg, 0), c - QPointF(0, demiHaut), o);

    peintre.save();
    peintre.setPen(QPen(QColor(noir), 1));
    peintre.setBrush(QColor(noir));
    for (const QPolygonF &moitie :
         {QPolygonF({c, n, ne}), QPolygonF({c, e, se}), QPolygonF({c, s, so}), QPolygonF({c, o, no})})
        peintre.drawPolygon(moitie);
    peintre.setBrush(Qt::NoBrush);
    peintre.drawPolygon(QPolygonF({n, ne, e, se, s, so, o, no}));
    peintre.restore();
}

// A line from just outside the pivot ring to the tip, crossed by short
// slanted hatches every 3 px.
void peindreLame(QPainter &peintre, const Primitive &p)
{
    const QPointF a(p.a), b(p.b);
    const QPointF d = b - a;
    const qreal longueur = std::hypot(d.x(), d.y());
    if (longueur < 6)
        return;
    const QPointF u = d / longueur;
    const QPointF n(-u.y(), u.x());
    const qreal depart = 4.0; // clear of the ring
    const QPointF debut = a + u * depart;
    const QPointF hachure = (n * 2.0 + u * 1.0); // across the blade, slanted towards the tip

    auto arrondi = [](QPointF q) { return QPoint(int(std::lround(q.x())), int(std::lround(q.y()))); };
    peintre.save();
    peintre.setPen(QPen(QColor(noir), 1));
    peintre.drawLine(arrondi(debut), arrondi(b));
    for (qreal t = 2.0; t <= longueur - depart; t += 3.0) {
        const QPointF m = debut + u * t;
        peintre.drawLine(arrondi(m - hachure), arrondi(m + hachure));
    }
    peintre.restore();
}

} // namespace

// Letter spacing is left alone: fractional spacing rounds unevenly on whole
// pixels.
int tailleAjustee(const QString &texte, QSize boite)
{
    for (int pixels = 2 * boite.height() + 2; pixels > 4; --pixels) {
        const QRect r = encre(texte, policeTexte(pixels));
        if (r.isValid() && r.width() <= boite.width() && r.height() <= boite.height())
            return pixels;
    }
    return 4;
}

void peindre(QPainter &peintre, const Primitive &p)
{
    const QColor c(p.encre == Encre::Orange ? orange : noir);
    switch (p.trace) {
    case Trace::Pave:
        peintre.fillRect(p.zone, c);
        break;
    case Trace::Cadre:
        peindreCadre(peintre, p.zone, std::max(1, p.epaisseur), c);
        break;
    case Trace::Oblique:
        peintre.save();
        if (p.zone.isValid())
            peintre.setClipRect(p.zone, Qt::IntersectClip);
        peintre.setPen(QPen(c, std::max(1, p.epaisseur), Qt::SolidLine, Qt::FlatCap));
        peintre.drawLine(p.a, p.b);
        peintre.restore();
        break;
    case Trace::Pointille:
        peindrePointille(peintre, p, c);
        break;
    case Trace::Anneau:
        peintre.save();
        peintre.setPen(QPen(c, 1));
        peintre.setBrush(Qt::NoBrush);
        peintre.drawEllipse(p.a, p.taille.width() / 2, p.taille.height() / 2);
        peintre.restore();
        break;
    case Trace::Etoile:
        peindreEtoile(peintre, p);
        break;
    case Trace::Lame:
        peindreLame(peintre, p);
        break;
    case Trace::Texte:
        peindreTexte(peintre, p);
        break;
    }
}

} // namespace schema

QImage imageSchema(bool relais1Excite, bool relais2Excite, qreal dpr)
{
    using namespace schema;
    QImage image = toile(QSize(largeur, hauteur), dpr, QImage::Format_RGB32);
    image.fill(QColor(blanc));
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setRenderHint(QPainter::TextAntialiasing, false);
    for (const Element &e : elements()) {
        const bool excite = e.relais == 1 ? relais1Excite : e.relais == 2 ? relais2Excite : false;
        if (e.etat == Etat::Repos && excite)
            continue;
        if (e.etat == Etat::Excite && !excite)
            continue;
        for (const Primitive &p : e.primitives)
            peindre(peintre, p);
    }
    return image;
}

} // namespace moteur
