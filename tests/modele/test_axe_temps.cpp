/*
 * Qt Test cases for the time axis model, run with no application object. They check the major step
 * and minor divisions picked for a scale in milliseconds per pixel, the ticks laid over an 800 px
 * width, and the label text. They also check the VueTemps operations that zoom, drag, follow, fit,
 * frame and align to pixels. Each VueTemps operation called here works on a const view and returns
 * a new one, so checks compare the view before and after.
 */
#include "modele/axe_temps.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <string>

using namespace moteur;

class TestAxeTemps : public QObject
{
    Q_OBJECT
private slots:
    void pas_data();
    void pas();
    void graduationsLisibles_data();
    void graduationsLisibles();
    void texte_data();
    void texte();
    void zoomAutourDuPointeur_data();
    void zoomAutourDuPointeur();
    void deplacementEtSuivi();
    void cadrage_data();
    void cadrage();
    void alignementAuPixel();
};

void TestAxeTemps::pas_data()
{
    QTest::addColumn<double>("msParPixel");
    QTest::addColumn<double>("ecart");
    QTest::addColumn<double>("attendu");
    QTest::addColumn<int>("mineures");

    // Going by the rows, the step is the first of 1, 2 or 5 times a power of ten that covers
    // msParPixel × ecart: 1 × 70 = 70 ms gives 100, 0.01 × 100 = 1 gives exactly 1, 0.0101 × 100 =
    // 1.01 gives 2, and 0.03 × 70 = 2.1 gives 5. Steps of 1 and 5 split into 5 minor divisions,
    // steps of 2 into 4.
    QTest::newRow("1 ms/px, 70 px") << 1.0 << 70.0 << 100.0 << 5;
    QTest::newRow("juste 1") << 0.01 << 100.0 << 1.0 << 5;
    QTest::newRow("au-dessus de 1") << 0.0101 << 100.0 << 2.0 << 4;
    QTest::newRow("au-dessus de 2") << 0.03 << 70.0 << 5.0 << 5;
    QTest::newRow("microsecondes") << 0.001 << 70.0 << 0.1 << 5;
    QTest::newRow("minutes") << 1000.0 << 70.0 << 100000.0 << 5;
    // 1e-9 × 70 lies far below any step, so the step stays at 0.1 ms; a NaN scale still gives a
    // finite step, 5e6 ms.
    QTest::newRow("hors bornes bas") << 1e-9 << 70.0 << 0.1 << 5;
    QTest::newRow("non fini") << std::nan("") << 70.0 << 5e6 << 5;
}

void TestAxeTemps::pas()
{
    QFETCH(double, msParPixel);
    QFETCH(double, ecart);
    QFETCH(double, attendu);
    QFETCH(int, mineures);
    const double p = pasMajeur(msParPixel, ecart);
    // A relative tolerance, since steps such as 0.1 have no exact binary form.
    QVERIFY2(std::abs(p - attendu) <= attendu * 1e-9, qPrintable(QString::number(p)));
    QCOMPARE(divisionsMineures(p), mineures);
}

void TestAxeTemps::graduationsLisibles_data()
{
    QTest::addColumn<double>("debutMs");
    QTest::addColumn<double>("msParPixel");

    QTest::newRow("microsecondes") << 12.3456 << 0.001;
    QTest::newRow("millisecondes") << 1000.0 << 0.37;
    QTest::newRow("secondes") << -250.0 << 17.0;
    QTest::newRow("minutes") << 3.6e6 << 60000.0;
    QTest::newRow("loin de l'origine") << 8.64e7 << 0.003;
}

void TestAxeTemps::graduationsLisibles()
{
    QFETCH(double, debutMs);
    QFETCH(double, msParPixel);
    const double largeur = 800, ecart = 70;
    const VueTemps vue{debutMs, msParPixel};
    const std::vector<Graduation> g = graduations(vue, largeur, ecart);

    // Starts far to the left so the first major tick always passes the spacing check.
    double xPrecedent = -1e9;
    std::string textePrecedent;
    int majeures = 0;
    for (const Graduation &t : g) {
        const double x = vue.xDe(t.tempsMs);
        // Every tick, minor ones included, lies within the width, give or take 1e-3 px of rounding
        // in xDe.
        QVERIFY2(x >= -1e-3 && x <= largeur + 1e-3, qPrintable(QString::number(x)));
        if (!t.majeure)
            continue;
        ++majeures;
        // Labels a readable distance apart, all different.
        QVERIFY2(x - xPrecedent >= ecart - 1e-6, t.texte.c_str());
        QVERIFY(!t.texte.empty());
        QVERIFY(t.texte != textePrecedent);
        xPrecedent = x;
        textePrecedent = t.texte;
    }
    // At least a few labels, and not crowded: fewer than twice the minimum spacing allows.
    QVERIFY(majeures >= 3);
    // With 800 px and 70 px apart, int(800 / 70) + 1 = 12 labels at most.
    QVERIFY(majeures <= int(largeur / ecart) + 1);
}

void TestAxeTemps::texte_data()
{
    QTest::addColumn<double>("temps");
    QTest::addColumn<double>("pas");
    QTest::addColumn<QString>("attendu");

    // Decimals follow the step: a step of 500 shows none, 0.5 one, 0.005 three. The text uses a
    // decimal comma and a typographic minus, and −1e-12 at a 0.1 step rounds to zero and loses its
    // sign.
    QTest::newRow("entier") << 1500.0 << 500.0 << "1500";
    QTest::newRow("une décimale") << 2.5 << 0.5 << "2,5";
    QTest::newRow("trois décimales") << 12.345 << 0.005 << "12,345";
    QTest::newRow("négatif") << -20.0 << 10.0 << "−20";
    QTest::newRow("zéro arrondi, sans signe") << -1e-12 << 0.1 << "0,0";
}

void TestAxeTemps::texte()
{
    QFETCH(double, temps);
    QFETCH(double, pas);
    QFETCH(QString, attendu);
    QCOMPARE(QString::fromStdString(texteTemps(temps, pas)), attendu);
    // The same under a C library set to French, as the toolkit leaves it.
    const std::string avant = std::setlocale(LC_NUMERIC, nullptr);
    // Where the French locale is not installed, setlocale returns null and the second check is
    // skipped.
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        const std::string francais = texteTemps(temps, pas);
        // The locale is restored before comparing, because a failing QCOMPARE returns at once and
        // would leave it French for the tests that follow.
        std::setlocale(LC_NUMERIC, avant.c_str());
        QCOMPARE(QString::fromStdString(francais), attendu);
    }
}

void TestAxeTemps::zoomAutourDuPointeur_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("facteur");
    QTest::addColumn<double>("msParPixelAttendu");

    // From 5 ms/px the factor multiplies the scale: 0.5 gives 2.5 and 4 gives 20. Extreme factors
    // stop at the bounds, and a zero or NaN factor leaves 5.
    QTest::newRow("avant") << 300.0 << 0.5 << 2.5;
    QTest::newRow("arrière") << 10.0 << 4.0 << 20.0;
    QTest::newRow("borne basse") << 300.0 << 1e-9 << VueTemps::MS_PAR_PIXEL_MIN;
    QTest::newRow("borne haute") << 300.0 << 1e9 << VueTemps::MS_PAR_PIXEL_MAX;
    QTest::newRow("facteur nul : rien") << 300.0 << 0.0 << 5.0;
    QTest::newRow("facteur non fini : rien") << 300.0 << std::nan("") << 5.0;
}

void TestAxeTemps::zoomAutourDuPointeur()
{
    QFETCH(double, x);
    QFETCH(double, facteur);
    QFETCH(double, msParPixelAttendu);
    const VueTemps avant{100.0, 5.0};
    const VueTemps apres = avant.zoomee(x, facteur);
    QCOMPARE(apres.msParPixel, msParPixelAttendu);
    // The time under the pointer stays under it.
    QVERIFY(std::abs(apres.tempsA(x) - avant.tempsA(x)) < 1e-9);
}

void TestAxeTemps::deplacementEtSuivi()
{
    const VueTemps v{100.0, 2.0};
    // Dragged 50 px to the right: the content moves right, earlier times show.
    QCOMPARE(v.deplacee(50).debutMs, 0.0);
    QCOMPARE(v.deplacee(std::nan("")).debutMs, 100.0);
    // Following: the last time sits `marge` pixels before the right edge.
    const VueTemps s = v.suivant(5000.0, 600, 10);
    QCOMPARE(s.xDe(5000.0), 590.0);
    const VueTemps a = VueTemps::ajustee(1000.0, 3000.0, 400);
    QCOMPARE(a.debutMs, 1000.0);
    QCOMPARE(a.finMs(400), 3000.0);
}

void TestAxeTemps::cadrage_data()
{
    QTest::addColumn<double>("debut");
    QTest::addColumn<double>("fin");
    QTest::addColumn<double>("debutVu"); // the span as framed
    QTest::addColumn<double>("finVue");
    QTest::newRow("une exécution") << 1000.0 << 3000.0 << 1000.0 << 3000.0;
    QTest::newRow("bornes inversées") << 3000.0 << 1000.0 << 1000.0 << 3000.0;
    // A single write: a millisecond round it, not a microsecond a pixel.
    QTest::newRow("une seule écriture") << 500.0 << 500.0 << 499.5 << 500.5;
}

// The span fills the width less a margin on each side.
void TestAxeTemps::cadrage()
{
    QFETCH(double, debut);
    QFETCH(double, fin);
    QFETCH(double, debutVu);
    QFETCH(double, finVue);
    // Width 420 less two margins of 10 leaves 400 px. Framing 1000 to 3000 ms puts the start at x
    // = 10 and the end at x = 410, and swapped bounds give the same frame.
    const VueTemps v = VueTemps::cadree(debut, fin, 420, 10);
    QVERIFY(std::abs(v.xDe(debutVu) - 10) < 1e-9);
    QVERIFY(std::abs(v.xDe(finVue) - 410) < 1e-9);
    // Nonsense gives the default view, not a NaN scale.
    const VueTemps n = VueTemps::cadree(std::nan(""), 10, 420, 10);
    QCOMPARE(n.msParPixel, VueTemps{}.msParPixel);
}

void TestAxeTemps::alignementAuPixel()
{
    // 1003.7 ms at 2 ms/px is column 501.85. Aligning moves the start to column 502, which is 1004
    // ms, and keeps the scale.
    const VueTemps v{1003.7, 2.0};
    const VueTemps a = v.alignee();
    QCOMPARE(a.msParPixel, 2.0);
    QCOMPARE(a.debutMs, 1004.0); // pixel 502 from the zero
    QCOMPARE(a.colonneDebut(), std::int64_t(502));
    // Two aligned views differ by whole pixels, before the zero too.
    const VueTemps b = VueTemps{-37.1, 0.25}.alignee();
    QCOMPARE(b.colonneDebut(), std::int64_t(-148));
    QCOMPARE(b.debutMs, -37.0);
    QVERIFY(std::abs(a.alignee().debutMs - a.debutMs) < 1e-12);
}

QTEST_APPLESS_MAIN(TestAxeTemps)
#include "test_axe_temps.moc"
