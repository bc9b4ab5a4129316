/*
 * Draws the result of a speed test: the share of steps made, or lost, against the step rate on a
 * logarithmic axis, with resonance bands, each curve's limit and a legend; it also exports the
 * test as CSV, PNG or SVG. zoneTrace, xCadence and yPart map rates and shares into the plot area
 * that peindreCourbeVitesse fills. exportCourbeVitesse paints that same picture onto an image or
 * an SVG generator. The painter's state is saved on entry and restored on both of its returns.
 */
#include "images/courbe_vitesse.h"

#include "images/courbe_vitesse_geometrie.h"
#include "images/images.h"
#include "images/palette.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace courbe_vitesse {

// Each side of the plot area is kept at least 1 pixel, so a canvas smaller than its margins still
// gives a rectangle of positive size.
QRectF zoneTrace(const QSizeF &taille)
{
    const Geometrie &g = geometrie;
    const double gauche = pixels(g.margeGauche);
    const double haut = pixels(g.margeHaut);
    return QRectF(gauche, haut, std::max(1.0, taille.width() - gauche - pixels(g.margeDroite)),
                  std::max(1.0, taille.height() - haut - pixels(g.margeBas)));
}

// Rates run on a log scale from min at the left edge to max at the right: with min 100 and max
// 1000, a rate of 316 lands about half way. A range that does not increase, or a rate that is not
// positive, puts the point at the left edge.
double xCadence(const QRectF &zone, double cadence, double min, double max)
{
    if (!(max > min) || !(cadence > 0.0))
        return zone.left();
    return zone.left() + zone.width() * std::log(cadence / min) / std::log(max / min);
}

// The share is clamped to 0..1, so 0 is the bottom edge, 1 the top, and no point leaves the area
// vertically.
double yPart(const QRectF &zone, double part)
{
    return zone.bottom() - zone.height() * std::clamp(part, 0.0, 1.0);
}

} // namespace courbe_vitesse

using namespace courbe_vitesse;

namespace {

// Rates from 1, 2 and 5 times the powers of ten within [min, max].
std::vector<double> graduations(double min, double max)
{
    // With min 37 and max 850 the decades start at 10 and give 50, 100, 200 and 500; the loop
    // stops at 1000. The 1e-9 tolerance keeps a tick that equals a bound despite rounding in the
    // reciprocal of a period.
    std::vector<double> v;
    for (double decade = std::pow(10.0, std::floor(std::log10(min))); decade <= max; decade *= 10.0) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double c = m * decade;
            if (c >= min * (1 - 1e-9) && c <= max * (1 + 1e-9))
                v.push_back(c);
        }
    }
    return v;
}

// A test that sent no step counts as 0 rather than dividing by zero.
double part(const BilanEssai &b, bool pertes)
{
    if (b.envoyes == 0)
        return 0.0;
    return double(pertes ? b.perdus : b.effectues) / double(b.envoyes);
}

} // namespace

// Two decimals under 10, one under 100, none above; trailing zeros and a bare point are then
// dropped and the point becomes a comma. So 12.50 gives 12,5, 3.00 gives 3 and 150.4 gives 150.
QString texteNombre(double valeur)
{
    const int decimales = std::abs(valeur) >= 100 ? 0 : std::abs(valeur) >= 10 ? 1 : 2;
    QString t = QLocale::c().toString(valeur, 'f', decimales);
    // Only a number with a point loses its trailing zeros, so 100 keeps its own.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

void peindreCourbeVitesse(QPainter &p, const QSizeF &taille, const ResultatBalayage &r,
                          const OptionsCourbeVitesse &options)
{
    const Geometrie &g = geometrie;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), taille), palette::fond);
    const QRectF zone = zoneTrace(taille);
    p.fillRect(zone, palette::fondTraces);
    const QFont texte = policeInterface(g.pixelsTexte);
    const QFont gras = policeInterface(g.pixelsTexte, true);
    p.setFont(texte);
    const QFontMetricsF mesure(texte);
    const double ligne = mesure.height();

    if (!options.entete.isEmpty()) {
        p.setFont(gras);
        p.setPen(palette::trait);
        p.drawText(QRectF(pixels(g.retraitTexte), 0, taille.width(), pixels(g.hauteurEntete)),
                   Qt::AlignLeft | Qt::AlignVCenter, options.entete);
        p.setFont(texte);
    }

    // The share: a line every 10 %, labelled every 20 %.
    for (int pc = 0; pc <= 100; pc += 10) {
        const double y = yPart(zone, pc / 100.0);
        p.setPen(QPen(palette::grille, 1));
        p.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        if (pc % 20 == 0) {
            p.setPen(palette::trait);
            p.drawText(QRectF(0, y - ligne / 2, zone.left() - pixels(g.retraitTexte), ligne),
                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %").arg(pc));
        }
    }
    // The axis title is turned a quarter turn left about the middle of the plot's left side; save
    // and restore keep the rotation off what follows.
    p.save();
    p.translate(pixels(g.retraitTexte) + ligne / 2, zone.center().y());
    p.rotate(-90);
    p.setPen(palette::trait);
    p.drawText(QRectF(-zone.height() / 2, -ligne / 2, zone.height(), ligne), Qt::AlignCenter,
               options.pertes ? QStringLiteral("pas perdus") : QStringLiteral("pas effectués"));
    p.restore();

    // With no points, a frame and a hint are drawn, and the painter is restored before returning.
    if (r.points.empty()) {
        p.setPen(palette::trait);
        p.drawRect(zone);
        p.drawText(zone, Qt::AlignCenter,
                   QStringLiteral("Choisissez les réglages puis cliquez sur « Lancer l'essai »."));
        p.restore();
        return;
    }

    // The first point's rate is the left end of the axis and the last point's rate is the right
    // end.
    const double min = 1.0 / r.points.front().periode;
    const double max = 1.0 / r.points.back().periode;
    const auto x = [&](double cadence) { return xCadence(zone, cadence, min, max); };

    // Resonance bands, under everything: from half way to the point before
    // to half way to the point after, on the log scale.
    const auto bord = [&](int i, int j) {
        // An edge of band point i towards neighbour j lies half way between their x positions,
        // which on the log axis is their geometric mean rate. Past either end of the points, the
        // edge is point i's own x.
        const std::size_t n = r.points.size();
        if (j < 0 || j >= int(n))
            return x(1.0 / r.points[std::size_t(i)].periode);
        return (x(1.0 / r.points[std::size_t(i)].periode) + x(1.0 / r.points[std::size_t(j)].periode)) / 2;
    };
    for (const BandePertes &b : r.resonances) {
        const QRectF bande(QPointF(bord(b.debut, b.debut - 1), zone.top()),
                           QPointF(bord(b.fin, b.fin + 1), zone.bottom()));
        p.fillRect(bande, palette::resonance);
        p.setPen(palette::trait);
        p.drawText(bande.adjusted(0, pixels(g.retraitTexte), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("résonance"));
    }

    // Rates: ticks below in steps per second, above in turns per minute,
    // dropping ticks too close to the one before.
    double dernier = -1e9;
    // The -1e9 sentinel lets the first tick through; each later one is skipped when it is closer
    // than ecartMinGraduations to the last one drawn.
    for (double c : graduations(min, max)) {
        const double xc = x(c);
        if (xc - dernier < pixels(g.ecartMinGraduations) && dernier > -1e9)
            continue;
        dernier = xc;
        p.setPen(QPen(palette::grille, 1));
        p.drawLine(QPointF(xc, zone.top()), QPointF(xc, zone.bottom()));
        p.setPen(palette::trait);
        p.drawLine(QPointF(xc, zone.bottom()), QPointF(xc, zone.bottom() + pixels(g.graduation)));
        p.drawText(QRectF(xc - 50, zone.bottom() + pixels(g.graduation + g.retraitTexte), 100, ligne),
                   Qt::AlignHCenter | Qt::AlignTop, texteNombre(c));
        // The upper scale needs the steps per turn: 200 pas/s at 200 steps a turn reads 60 tr/min.
        // Without that count, this scale and its title are left out.
        if (r.pasParTour > 0) {
            p.drawLine(QPointF(xc, zone.top()), QPointF(xc, zone.top() - pixels(g.graduation)));
            p.drawText(QRectF(xc - 50, zone.top() - pixels(g.graduation + g.retraitTexte) - ligne, 100, ligne),
                       Qt::AlignHCenter | Qt::AlignBottom, texteNombre(c * 60.0 / r.pasParTour));
        }
    }
    p.drawText(QRectF(zone.left(), taille.height() - ligne - 2, zone.width(), ligne), Qt::AlignCenter,
               QStringLiteral("cadence (pas/s)"));
    if (r.pasParTour > 0)
        p.drawText(
            QRectF(zone.left(), zone.top() - pixels(g.graduation + g.retraitTexte) - 2 * ligne, zone.width(), ligne),
            Qt::AlignCenter, QStringLiteral("vitesse (tr/min)"));

    // The limits: a dashed line at the last point that loses nothing.
    const auto limite = [&](const LimiteCourbe &l, const QColor &couleur, int rang) {
        // A limit with no index, or one marked auDela, gets no line.
        if (l.indice < 0 || l.auDela)
            return;
        const double c = 1.0 / r.points[std::size_t(l.indice)].periode;
        const double xl = x(c);
        p.setPen(QPen(couleur, 2, Qt::DashLine));
        p.drawLine(QPointF(xl, zone.top()), QPointF(xl, zone.bottom()));
        const QString t = QStringLiteral("%1 pas/s").arg(texteNombre(c));
        // rang staggers the two labels a line apart, at 1.5 and 2.5 lines below the top inset, so
        // the rest and ramp limits do not overlap.
        const double y = zone.top() + pixels(g.retraitTexte) + ligne * (rang + 1.5);
        const double l2 = mesure.horizontalAdvance(t) + 4;
        // A label that would pass the plot's right edge is drawn to the left of the line instead.
        const bool aGauche = xl + l2 + 4 > zone.right();
        p.setPen(couleur.darker(130));
        p.drawText(QRectF(aGauche ? xl - l2 - 4 : xl + 4, y, l2, ligne), Qt::AlignLeft | Qt::AlignVCenter, t);
    };
    limite(r.limiteRepos, palette::courbeRepos, 0);
    limite(r.limiteRampe, palette::courbeRampe, 1);

    // The curves, each point marked.
    const auto courbe = [&](bool rampe, const QColor &couleur) {
        QPainterPath chemin;
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            const PointVitesse &pt = r.points[i];
            const QPointF q(x(1.0 / pt.periode), yPart(zone, part(rampe ? pt.rampe : pt.repos, options.pertes)));
            if (i == 0)
                chemin.moveTo(q);
            else
                chemin.lineTo(q);
        }
        p.setPen(QPen(couleur, pixels(g.epaisseurCourbe)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(chemin);
        p.setBrush(couleur);
        p.setPen(Qt::NoPen);
        const double rayon = pixels(g.rayonPoint);
        // Each point added one path element, so walking the elements marks every point.
        for (int i = 0; i < chemin.elementCount(); ++i)
            p.drawEllipse(QPointF(chemin.elementAt(i)), rayon, rayon);
    };
    courbe(false, palette::courbeRepos);
    courbe(true, palette::courbeRampe);
    p.setBrush(Qt::NoBrush);
    p.setPen(palette::trait);
    p.drawRect(zone);

    // The legend on the left, where the slow rates lose nothing: at the
    // bottom for the steps made, at the top for the steps lost.
    const double hautLegende = options.pertes ? zone.top() + pixels(g.retraitTexte)
                                              : zone.bottom() - pixels(g.retraitTexte) - 3 * ligne;
    // The legend is three lines tall, one per entry, and is filled with the plot's ground so the
    // grid and curves under it are hidden.
    const QRectF legende(zone.left() + pixels(g.retraitTexte), hautLegende, pixels(g.largeurLegende), 3 * ligne);
    p.fillRect(legende, palette::fondTraces);
    p.drawRect(legende);
    const struct
    {
        QString nom;
        QColor couleur;
        bool pointille;
    } entrees[] = {{QStringLiteral("depuis le repos"), palette::courbeRepos, false},
                   {QStringLiteral("avec rampe"), palette::courbeRampe, false},
                   {QStringLiteral("limite (dernier point sans perte)"), palette::trait, true}};
    for (int i = 0; i < 3; ++i) {
        // Each entry is centred in its line: a sample stroke traitLegende long, then its name.
        const double y = legende.top() + ligne * (i + 0.5);
        const double x0 = legende.left() + 4;
        p.setPen(QPen(entrees[i].couleur, 2, entrees[i].pointille ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(x0, y), QPointF(x0 + pixels(g.traitLegende), y));
        p.setPen(palette::trait);
        p.drawText(QRectF(x0 + pixels(g.traitLegende) + 4, y - ligne / 2, legende.width(), ligne),
                   Qt::AlignLeft | Qt::AlignVCenter, entrees[i].nom);
    }
    p.restore();
}

QByteArray exportCourbeVitesse(FormatExport format, const ResultatBalayage &resultat, const QSize &taille,
                               double echellePng, const OptionsCourbeVitesse &options, const FormatCsv &csv,
                               QString *raison)
{
    // On failure this writes the reason when a place for it is given and returns an empty array,
    // so an empty array stands for failure in the image formats.
    const auto echec = [&](const QString &pourquoi) {
        if (raison)
            *raison = pourquoi;
        return QByteArray();
    };
    switch (format) {
    case FormatExport::Csv:
        // With the byte order mark, so that spreadsheets read the accents.
        return QByteArray::fromStdString(BOM_UTF8 + texteCsvVitesse(resultat, csv));
    case FormatExport::Png: {
        QImage image = toile(taille, echellePng, QImage::Format_RGB32);
        if (image.isNull())
            return echec(QStringLiteral("la mémoire manque pour l'image"));
        {
            // The painter lives in its own block so that it ends before the image is saved.
            QPainter p(&image);
            peindreCourbeVitesse(p, taille, resultat, options);
        }
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        if (!image.save(&tampon, "PNG"))
            return echec(QStringLiteral("l'image n'a pas pu être encodée en PNG"));
        return octets;
    }
    case FormatExport::Svg: {
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&tampon);
        svg.setSize(taille);
        // The view box matches the size, so painter coordinates map one to one onto the SVG's
        // units.
        svg.setViewBox(QRect(QPoint(0, 0), taille));
        svg.setTitle(QStringLiteral("Essai de vitesse"));
        svg.setDescription(options.entete);
        QPainter p;
        if (!p.begin(&svg))
            return echec(QStringLiteral("le dessin vectoriel n'a pas pu commencer"));
        peindreCourbeVitesse(p, taille, resultat, options);
        // The document is complete only once the painter ends, so the result of end is checked
        // before the bytes are returned.
        if (!p.end())
            return echec(QStringLiteral("le dessin vectoriel n'a pas pu être terminé"));
        return octets;
    }
    // These formats have no speed-curve form and fall through to the error after the switch.
    case FormatExport::Vcd:
    case FormatExport::Xlsx:
    case FormatExport::Pas:
        break;
    }
    return echec(QStringLiteral("ce format ne convient pas à la courbe de l'essai de vitesse"));
}

} // namespace moteur
