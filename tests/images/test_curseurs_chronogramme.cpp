/*
 * Checks the measurement cursors drawn over the timing chart, and the hit tests around them. Each
 * picture paints the cursors alone on a white 700×400 image at one millisecond a pixel from 0 ms,
 * so a time in ms lands at largeurEtiquettes plus that many pixels. The tests then count pixels of
 * one exact colour in chosen rectangles. Row positions come from disposition(TAILLE, false), so
 * the checks follow the layout rather than fixed coordinates. curseurSous and surAxe are checked
 * through data-driven rows.
 */
#include "images/chronogramme_geometrie.h"
#include "images/curseurs_chronogramme.h"
#include "images/palette.h"

#include <QPainter>
#include <QtTest>

using namespace moteur;
using namespace moteur::chronogramme;

namespace {

// Every picture and every layout here uses this size, so the rows that disposition() gives match
// what peindre() draws.
const QSize TAILLE(700, 400);

// A millisecond a pixel from 0 ms.
VueTemps vueMs()
{
    VueTemps vue;
    vue.debutMs = 0;
    vue.msParPixel = 1;
    return vue;
}

// Only the cursors are painted, on white, so any non-white pixel is theirs and the counts below
// need no other ink.
QImage peindre(const CurseursMesure &curseurs)
{
    QImage image(TAILLE, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    peindreCurseursMesure(p, TAILLE, vueMs(), curseurs);
    return image;
}

// Counts pixels exactly equal to couleur, both edges of zone included; there is no tolerance, so
// antialiased shades are not counted.
int compter(const QImage &image, const QRect &zone, const QColor &couleur)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += image.pixelColor(x, y) == couleur;
    return n;
}

} // namespace

class TestCurseursChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void lignesOngletsEtIntervalle();
    void horsDeLaVue();
    void prise_data();
    void prise();
    void axe_data();
    void axe();
};

// Each cursor a dashed line of its colour across the axis and the traces,
// its tab on the axis; the span between them shaded, nothing outside.
void TestCurseursChronogramme::lignesOngletsEtIntervalle()
{
    const QImage image = peindre({100.0, 300.0});
    const Disposition d = disposition(TAILLE, false);
    // At 1 ms a pixel, the cursors at 100 and 300 ms land 100 and 300 pixels right of the label
    // column.
    const int x1 = int(largeurEtiquettes) + 100, x2 = int(largeurEtiquettes) + 300;
    const int haut = int(d.yTraces), bas = int(d.basTraces()) - 1;
    for (const auto &[x, couleur] : {std::pair{x1, palette::curseur1}, std::pair{x2, palette::curseur2}}) {
        const int traits = compter(image, QRect(x, haut, 1, bas - haut), couleur);
        // The upper bound rules out a solid line, and the lower bound rules out a line that is
        // missing or faint.
        QVERIFY2(traits > (bas - haut) / 3 && traits < bas - haut, qPrintable(QString::number(traits))); // dashed
        // Shrunk by a pixel on each side so the tab's antialiased edge is not counted; more than
        // half of what remains must be the cursor's colour.
        const QRect onglet = ongletCurseur(x, TAILLE).toAlignedRect().adjusted(1, 1, -1, -1);
        QVERIFY(compter(image, onglet, couleur) > onglet.width() * onglet.height() / 2);
        QVERIFY(compter(image, onglet, palette::blanc) > 0); // the number
    }
    // Halfway between the cursors lies inside the span, so no pure white pixel may remain there,
    // not even between dashes.
    const int milieu = (x1 + x2) / 2;
    QCOMPARE(compter(image, QRect(milieu, haut, 1, bas - haut), Qt::white), 0);
    // The bands start 5 pixels clear of each line's column and must be entirely white: the shading
    // stops at the cursors.
    QCOMPARE(compter(image, QRect(x2 + 5, haut, 50, bas - haut), Qt::white), 50 * (bas - haut));
    QCOMPARE(compter(image, QRect(x1 - 55, haut, 50, bas - haut), Qt::white), 50 * (bas - haut));
}

// A cursor before the view's start stays off the labels; the other alone
// shades nothing.
void TestCurseursChronogramme::horsDeLaVue()
{
    // Cursor 1 at -50 ms falls 50 pixels left of the trace area; with cursor 2 absent, the whole
    // image must stay white.
    const QImage image = peindre({-50.0, std::nullopt});
    QCOMPARE(compter(image, QRect(0, 0, TAILLE.width(), TAILLE.height()), Qt::white), TAILLE.width() * TAILLE.height());
    const QImage seul = peindre({std::nullopt, 200.0});
    const Disposition d = disposition(TAILLE, false);
    // The 150 columns right of the labels lie before cursor 2 at 200 ms and must hold no shading.
    QCOMPARE(compter(seul, QRect(int(largeurEtiquettes), int(d.yTraces), 150, 100), Qt::white), 150 * 100);
}

void TestCurseursChronogramme::prise_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("attendu");
    const double g = largeurEtiquettes;
    // Cursor 1 at 100 ms, cursor 2 at 106 ms.
    QTest::newRow("sur le curseur 1") << g + 100 << 1;
    // priseCurseur is the grab distance in pixels: exactly at it still grabs, half a pixel beyond
    // does not.
    QTest::newRow("à la limite de la prise") << g + 100 - priseCurseur << 1;
    QTest::newRow("hors de prise") << g + 100 - priseCurseur - 0.5 << 0;
    // 103.5 is 3.5 pixels from cursor 1 and 2.5 from cursor 2, so the nearer one wins.
    QTest::newRow("entre les deux, plus près du 2") << g + 103.5 << 2;
    QTest::newRow("sur le curseur 2") << g + 106 << 2;
    QTest::newRow("loin") << g + 300 << 0;
}

void TestCurseursChronogramme::prise()
{
    QFETCH(double, x);
    QFETCH(int, attendu);
    QCOMPARE(curseurSous(x, vueMs(), {100.0, 106.0}), attendu);
    // With no cursor set, nothing is grabbed at any x, and 0 stands for none.
    QCOMPARE(curseurSous(x, vueMs(), {}), 0);
}

void TestCurseursChronogramme::axe_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("attendu");
    const Disposition d = disposition(TAILLE, false);
    // One pixel into the step-number row, which lies outside the axis band.
    QTest::newRow("numéros des pas") << d.yPas + 1 << false;
    // Both ends of the axis band count, so the test is inclusive at yAxe and at basAxe().
    QTest::newRow("haut de l'axe") << d.yAxe << true;
    QTest::newRow("bas de l'axe") << d.basAxe() << true;
    QTest::newRow("première trace") << d.yTraces + 1 << false;
}

void TestCurseursChronogramme::axe()
{
    QFETCH(double, y);
    QFETCH(bool, attendu);
    QCOMPARE(surAxe(y, TAILLE), attendu);
}

QTEST_MAIN(TestCurseursChronogramme)
#include "test_curseurs_chronogramme.moc"
