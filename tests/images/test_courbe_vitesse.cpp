/*
 * Qt Test cases for the speed-curve painter and its exporter: the plot zone's margins and
 * logarithmic cadence axis, the resonance band, the dashed limit line, an empty sweep, PNG, SVG
 * and CSV exports, the refused VCD export, and number formatting. resultat() builds one five-point
 * sweep, peindre paints it on an 800 × 500 image, and pixelsDeCouleur counts one palette colour
 * down a single column of the plot zone. No state is shared between tests: each builds its own
 * sweep and image.
 */
#include "images/courbe_vitesse.h"
#include "images/courbe_vitesse_geometrie.h"
#include "images/palette.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

using namespace moteur;
using namespace moteur::courbe_vitesse;

namespace {

const QSize TAILLE(800, 500);

// Five points, 2.5 to 40 steps a second: from rest a loss at 5 steps a
// second (a band) and at 40 (past the limit at 20); none after the ramp.
ResultatBalayage resultat()
{
    // Periods 0.4 down to 0.025 s give cadences 2.5, 5, 10, 20 and 40 steps a second; the third
    // field of repos is the loss, 5 at point 1 and 10 at point 4.
    ResultatBalayage r;
    const double periodes[] = {0.4, 0.2, 0.1, 0.05, 0.025};
    const std::uint64_t perdus[] = {0, 5, 0, 0, 10};
    for (int i = 0; i < 5; ++i) {
        PointVitesse p;
        p.periode = periodes[i];
        p.repos = {20, 20 - perdus[i], perdus[i], {}};
        p.rampe = {20, 20, 0, {}};
        r.points.push_back(p);
    }
    r.pasParTour = 4;
    // The limites test expects the dashed line at 20 steps a second (point 3), and none once this
    // becomes {4, true}.
    r.limiteRepos = {3, false};
    r.limiteRampe = {4, true};
    // bandeDeResonance looks for the band only around point 1, at 5 steps a second.
    r.resonances = {{1, 1}};
    return r;
}

QImage peindre(const ResultatBalayage &r)
{
    QImage image(TAILLE, QImage::Format_RGB32);
    QPainter p(&image);
    peindreCourbeVitesse(p, TAILLE, r, {});
    return image;
}

// Pixels of `couleur` in the column at `x` across the plot.
int pixelsDeCouleur(const QImage &image, int x, const QColor &couleur)
{
    const QRectF zone = zoneTrace(TAILLE);
    int n = 0;
    // Runs from one row below the zone's top to one row above its bottom, so the edge rows are not
    // counted.
    for (int y = int(zone.top()) + 1; y < int(zone.bottom()); ++y)
        n += image.pixelColor(x, y) == couleur;
    return n;
}

} // namespace

class TestCourbeVitesse : public QObject
{
    Q_OBJECT
private slots:
    void geometrie();
    void bandeDeResonance();
    void limites();
    void sansPoint();
    void exports_data();
    void exports();
    void vcdRefuse();
    void nombres_data();
    void nombres();
};

void TestCourbeVitesse::geometrie()
{
    const QRectF zone = zoneTrace(TAILLE);
    QCOMPARE(zone.left(), courbe_vitesse::geometrie.margeGauche / 15.0);
    QCOMPARE(zone.top(), courbe_vitesse::geometrie.margeHaut / 15.0);
    QCOMPARE(zone.right(), TAILLE.width() - courbe_vitesse::geometrie.margeDroite / 15.0);
    QCOMPARE(zone.bottom(), TAILLE.height() - courbe_vitesse::geometrie.margeBas / 15.0);
    // Logarithmic: the ends at the edges, the geometric mean in the middle.
    QCOMPARE(xCadence(zone, 2.5, 2.5, 40), zone.left());
    QCOMPARE(xCadence(zone, 40, 2.5, 40), zone.right());
    QVERIFY(std::abs(xCadence(zone, 10, 2.5, 40) - zone.center().x()) < 1e-9);
    QCOMPARE(yPart(zone, 0), zone.bottom());
    QCOMPARE(yPart(zone, 1), zone.top());
    // A share above 1 is held at the top edge.
    QCOMPARE(yPart(zone, 2), zone.top());
    // A canvas smaller than the margins still gives a plot.
    QVERIFY(zoneTrace(QSizeF(10, 10)).width() > 0);
}

// The band lies around its point, between its neighbours, and nowhere else.
void TestCourbeVitesse::bandeDeResonance()
{
    const QImage image = peindre(resultat());
    const QRectF zone = zoneTrace(TAILLE);
    // Columns are rounded to the nearest pixel; the checks look 4 pixels to either side of a
    // point.
    const auto x = [&](double cadence) { return int(std::lround(xCadence(zone, cadence, 2.5, 40))); };
    QVERIFY(pixelsDeCouleur(image, x(5) + 4, palette::resonance) > zone.height() / 2);
    QVERIFY(pixelsDeCouleur(image, x(5) - 4, palette::resonance) > zone.height() / 2);
    for (double c : {2.5, 10.0, 20.0, 40.0})
        QCOMPARE(pixelsDeCouleur(image, x(c) + 4, palette::resonance), 0);
}

// A dashed line of the curve's colour at the limit from rest; none for the
// ramp, which loses nothing in the range.
void TestCourbeVitesse::limites()
{
    const QImage image = peindre(resultat());
    const QRectF zone = zoneTrace(TAILLE);
    // The three columns around the limit are tried and the best count kept, since the line may
    // light either neighbour; a third of the height allows for the dashes' gaps.
    const int x = int(std::floor(xCadence(zone, 20, 2.5, 40)));
    int trait = 0;
    for (int dx : {-1, 0, 1})
        trait = std::max(trait, pixelsDeCouleur(image, x + dx, palette::courbeRepos));
    QVERIFY2(trait > zone.height() / 3, qPrintable(QString::number(trait)));
    ResultatBalayage sansLimite = resultat();
    sansLimite.limiteRepos = {4, true};
    const QImage autre = peindre(sansLimite);
    int reste = 0;
    for (int dx : {-1, 0, 1})
        reste = std::max(reste, pixelsDeCouleur(autre, x + dx, palette::courbeRepos));
    // A few pixels of the curve itself may cross these columns, hence a count below 20 rather than
    // zero.
    QVERIFY(reste < 20);
}

void TestCourbeVitesse::sansPoint()
{
    const QImage image = peindre(ResultatBalayage{});
    const QRectF zone = zoneTrace(TAILLE);
    // Three pixels inside the zone's corner must show the plot's ground, and a pixel in the margin
    // the canvas ground.
    QCOMPARE(image.pixelColor(int(zone.left()) + 3, int(zone.top()) + 3), palette::fondTraces);
    QCOMPARE(image.pixelColor(2, 2), palette::fond);
}

void TestCourbeVitesse::exports_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("PNG") << int(FormatExport::Png);
    QTest::newRow("SVG") << int(FormatExport::Svg);
    QTest::newRow("CSV") << int(FormatExport::Csv);
}

void TestCourbeVitesse::exports()
{
    QFETCH(int, format);
    QString raison;
    OptionsCourbeVitesse options;
    options.entete = QStringLiteral("Essai · deux phases");
    // A scale of 2.0 doubles the PNG's size, while the SVG's view box stays at the canvas size.
    const QByteArray octets = exportCourbeVitesse(FormatExport(format), resultat(), TAILLE, 2.0, options, {';', ','},
                                                  &raison);
    QVERIFY2(!octets.isEmpty(), qPrintable(raison));
    switch (FormatExport(format)) {
    case FormatExport::Png: {
        QImage image;
        QVERIFY(image.loadFromData(octets, "PNG"));
        QCOMPARE(image.size(), TAILLE * 2);
        break;
    }
    case FormatExport::Svg: {
        QSvgRenderer lecteur(octets);
        QVERIFY(lecteur.isValid());
        QCOMPARE(lecteur.viewBox(), QRect(QPoint(0, 0), TAILLE));
        QVERIFY(octets.contains("Essai de vitesse"));
        break;
    }
    case FormatExport::Csv:
        // The CSV must match, byte for byte, the BOM followed by texteCsvVitesse's text for the
        // same separators.
        QCOMPARE(octets, QByteArray::fromStdString(BOM_UTF8 + texteCsvVitesse(resultat(), {';', ','})));
        break;
    case FormatExport::Vcd:
    case FormatExport::Xlsx:
    case FormatExport::Pas:
        // These formats have no data row, so reaching here fails the test.
        QFAIL("format sans objet");
    }
}

void TestCourbeVitesse::vcdRefuse()
{
    QString raison;
    QVERIFY(exportCourbeVitesse(FormatExport::Vcd, resultat(), TAILLE, 1.0, {}, {}, &raison).isEmpty());
    QVERIFY(raison.contains(QStringLiteral("format")));
}

void TestCourbeVitesse::nombres_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("texte");
    // The cases cover 256.4 giving "256" with no decimal, 17.09 rounding to "17,1", 5.0 dropping
    // the trailing zero, and 0.126 rounding to "0,13", all with a decimal comma.
    QTest::newRow("centaines") << 256.4 << "256";
    QTest::newRow("dizaines") << 17.09 << "17,1";
    QTest::newRow("unités") << 2.5 << "2,5";
    QTest::newRow("entier") << 5.0 << "5";
    QTest::newRow("petit") << 0.126 << "0,13";
}

void TestCourbeVitesse::nombres()
{
    QFETCH(double, valeur);
    QFETCH(QString, texte);
    QCOMPARE(texteNombre(valeur), texte);
}

QTEST_MAIN(TestCourbeVitesse)
#include "test_courbe_vitesse.moc"
