/*
 * Checks the program's painted pictures: the circuit diagram in its four relay states, its table
 * of elements and primitives, the window and program icons, the D3 background, the logo and the
 * bench. Most checks scan pixels against exact colours (blanc, noir, orange) or colour ranges, so
 * they depend on the fonts installed in initTestCase. The geometry checks read elements()
 * directly: RELAIS 1 must be RELAIS 2 moved by decalageRelais1, nothing may touch the areas under
 * the controls, and texts must fill their boxes at their kept sizes. The resolution cases compare
 * each picture at 1.5 or 2 with its 1x version.
 */
#include "images/polices.h"
#include "images/images.h"
#include "images/schema_geometrie.h"

#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

using namespace moteur;
using namespace moteur::schema;

namespace {

// The coils of the relays as the window's user sees them, and the areas that
// the window's controls cover.
const QRect bobineRelais1 = boite(219, 293, 336, 363);
const QRect bobineRelais2 = boite(23, 98, 121, 148);
// These areas must stay white in every relay state, and zonesLibres() must list exactly these
// rectangles.
const QRect zonesCouvertes[] = {boite(144, 177, 384, 447), boite(400, 553, 408, 447), boite(0, 81, 288, 447)};

// Where each relay's picture may change with its state: coil and blades.
bool dansRelais(int relais, QPoint p)
{
    // One blade box serves both relays: RELAIS 2 uses it as it is, RELAIS 1 uses it moved by
    // decalageRelais1.
    const QRect lames = boite(190, 230, 85, 190);
    if (relais == 2)
        return bobineRelais2.contains(p) || lames.contains(p);
    // RELAIS 1's coil box is widened by a pixel on the left, in line with
    // relais1EstRelais2Deplace, which lets that coil differ from bobineRelais1 by one pixel of
    // width.
    return bobineRelais1.adjusted(-1, 0, 0, 0).contains(p) || lames.translated(decalageRelais1).contains(p);
}

// Scans over a's size, so b must be at least as large; the result lists every differing point, row
// by row.
QList<QPoint> differences(const QImage &a, const QImage &b)
{
    QList<QPoint> d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                d << QPoint(x, y);
    return d;
}

// Unites a 1×1 rectangle per non-white pixel; an all-white picture gives a null QRect.
QRect encre(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != blanc)
                r |= QRect(x, y, 1, 1);
    return r;
}

// One primitive alone on a white picture.
QImage seule(const Primitive &p)
{
    // Full diagram size, so a primitive keeps its own coordinates.
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(QColor(blanc));
    QPainter peintre(&image);
    peindre(peintre, p);
    return image;
}

// The middle `taille` of the face of D3, cut from the whole picture.
QImage milieuFondD3(QSize taille)
{
    const QImage tout = imageFondD3();
    // Centres the part on the whole picture: for 554×551 and 33×25 the centres are (276, 275) and
    // (16, 12), so the cut starts at (260, 263).
    const QRect r(tout.rect().center() - QRect(QPoint(0, 0), taille).center(), taille);
    return tout.copy(r);
}

bool noirAutour(const QImage &image, QPoint p)
{
    // True if any pixel of the 3×3 block around p is black, which allows for a pixel of drift in a
    // slanted line; p must lie at least one pixel inside the picture.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(p + QPoint(dx, dy)) == noir)
                return true;
    return false;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tailles_data();
    void tailles();
    void schemaTroisCouleurs_data();
    void schemaTroisCouleurs();
    void zonesCouvertesRestentBlanches_data();
    void zonesCouvertesRestentBlanches();
    void etatsNeDifferentQueDansLesRelais_data();
    void etatsNeDifferentQueDansLesRelais();
    void lamesBasculent_data();
    void lamesBasculent();
    void textesDecrits();
    void geometrieHorsZonesCouvertes();
    void relais1EstRelais2Deplace();
    void seulesLesBobinesExciteesSontOrange();
    void textesRemplissentLeurBoite();
    void textesALaTailleAjustee();
    void icone_data();
    void icone();
    void iconeCommePixelParPixel();
    void iconeProgramme_data();
    void iconeProgramme();
    void iconeProgrammeNetteA16();
    void iconeFenetreDe16A256();
    void resolution_data();
    void resolution();
    void iconeVectorielle();
    void fondD3Pale();
    void fondD3MilieuInchange_data();
    void fondD3MilieuInchange();
    void fondD3PartieVide();
    void logoBleuSurBlanc();
    void bancEnCouleurs();
};

void TestImages::initTestCase()
{
    // The program's fonts, as at start; pictures set every attribute of theirs.
    installerSubstitutionsPolices();
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

void TestImages::tailles_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QSize>("taille");
    QTest::newRow("schéma au repos") << imageSchema(false, false) << QSize(706, 448);
    QTest::newRow("schéma RELAIS 1") << imageSchema(true, false) << QSize(706, 448);
    QTest::newRow("schéma RELAIS 2") << imageSchema(false, true) << QSize(706, 448);
    QTest::newRow("schéma les deux") << imageSchema(true, true) << QSize(706, 448);
    QTest::newRow("icône 32") << imageIcone(32) << QSize(32, 32);
    QTest::newRow("icône 16") << imageIcone(16) << QSize(16, 16);
    QTest::newRow("fond D3") << imageFondD3() << QSize(554, 551);
    QTest::newRow("banc") << imageBanc() << QSize(256, 162);
    QTest::newRow("logo") << imageLogo() << QSize(219, 43);
}

void TestImages::tailles()
{
    QFETCH(QImage, image);
    QFETCH(QSize, taille);
    QCOMPARE(image.size(), taille);
}

void TestImages::schemaTroisCouleurs_data()
{
    QTest::addColumn<bool>("relais1");
    QTest::addColumn<bool>("relais2");
    QTest::newRow("au repos") << false << false;
    QTest::newRow("RELAIS 1") << true << false;
    QTest::newRow("RELAIS 2") << false << true;
    QTest::newRow("les deux") << true << true;
}

void TestImages::schemaTroisCouleurs()
{
    QFETCH(bool, relais1);
    QFETCH(bool, relais2);
    const QImage image = imageSchema(relais1, relais2);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image, imageSchema(relais1, relais2)); // the same at every call

    // Every pixel must be white, black or orange, and orange only inside a coil box; any other
    // colour, an antialiased shade included, fails at once.
    int orange1 = 0, orange2 = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c == blanc || c == noir)
                continue;
            if (c != orange)
                QFAIL(qPrintable(QStringLiteral("colour %1 at %2,%3").arg(c, 8, 16).arg(x).arg(y)));
            if (bobineRelais1.contains(x, y))
                ++orange1;
            else if (bobineRelais2.contains(x, y))
                ++orange2;
            else
                QFAIL(qPrintable(QStringLiteral("orange outside the coils at %1,%2").arg(x).arg(y)));
        }
    }
    // An energised coil is filled, apart from its outline and stroke.
    const int interieur = (bobineRelais2.width() - 4) * (bobineRelais2.height() - 4);
    // The same threshold serves both coils: more than two thirds of the interior in orange shows a
    // filled coil, and no orange at all shows a coil at rest.
    QCOMPARE(orange1 > interieur * 2 / 3, relais1);
    QCOMPARE(orange2 > interieur * 2 / 3, relais2);
    QCOMPARE(orange1 == 0, !relais1);
    QCOMPARE(orange2 == 0, !relais2);

    // The diagonal stroke stays black over the fill, and so does the outline.
    QCOMPARE(image.pixel(62, 135), noir);
    // The same stroke point, moved by decalageRelais1, falls on RELAIS 1's coil.
    QCOMPARE(image.pixel(QPoint(62, 135) + decalageRelais1), noir);
    QCOMPARE(image.pixel(60, 121), noir);
    QCOMPARE(image.pixel(260, 363), noir);
}

void TestImages::zonesCouvertesRestentBlanches_data()
{
    // Reuses the four relay states as rows.
    schemaTroisCouleurs_data();
}

void TestImages::zonesCouvertesRestentBlanches()
{
    QFETCH(bool, relais1);
    QFETCH(bool, relais2);
    const QImage image = imageSchema(relais1, relais2);
    // Each state is checked, because an energised coil adds orange fill that must also stay clear
    // of these areas.
    for (const QRect &zone : zonesCouvertes)
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                if (image.pixel(x, y) != blanc)
                    QFAIL(qPrintable(QStringLiteral("ink at %1,%2 under a control").arg(x).arg(y)));
}

void TestImages::etatsNeDifferentQueDansLesRelais_data()
{
    QTest::addColumn<QImage>("a");
    QTest::addColumn<QImage>("b");
    QTest::addColumn<bool>("relais1Change");
    QTest::addColumn<bool>("relais2Change");
    // Every pair of the four states; a relay counts as changing when its state differs between a
    // and b, so Image2 (RELAIS 1 on) against Image3 (RELAIS 2 on) changes both.
    const QImage i1 = imageSchema(false, false), i2 = imageSchema(true, false), i3 = imageSchema(false, true),
                 i4 = imageSchema(true, true);
    QTest::newRow("Image1/Image2") << i1 << i2 << true << false;
    QTest::newRow("Image1/Image3") << i1 << i3 << false << true;
    QTest::newRow("Image1/Image4") << i1 << i4 << true << true;
    QTest::newRow("Image2/Image3") << i2 << i3 << true << true;
    QTest::newRow("Image2/Image4") << i2 << i4 << false << true;
    QTest::newRow("Image3/Image4") << i3 << i4 << true << false;
}

void TestImages::etatsNeDifferentQueDansLesRelais()
{
    QFETCH(QImage, a);
    QFETCH(QImage, b);
    QFETCH(bool, relais1Change);
    QFETCH(bool, relais2Change);
    bool vu1 = false, vu2 = false;
    for (const QPoint &p : differences(a, b)) {
        // A difference counts only in the area of a relay expected to change; a difference in the
        // area of an unchanged relay fails as outside.
        const bool dans1 = relais1Change && dansRelais(1, p);
        const bool dans2 = relais2Change && dansRelais(2, p);
        if (!dans1 && !dans2)
            QFAIL(qPrintable(QStringLiteral("change outside the relays at %1,%2").arg(p.x()).arg(p.y())));
        vu1 |= dans1;
        vu2 |= dans2;
    }
    // In both directions: a relay expected to change must show at least one differing pixel.
    QCOMPARE(vu1, relais1Change);
    QCOMPARE(vu2, relais2Change);
}

void TestImages::lamesBasculent_data()
{
    QTest::addColumn<int>("relais");
    QTest::addColumn<QPoint>("pivot");
    QTest::addColumn<QPoint>("pointeRepos");
    QTest::addColumn<QPoint>("pointeExcitee");
    QTest::newRow("RELAIS 2 haut") << 2 << QPoint(209, 92) << QPoint(221, 118) << QPoint(197, 118);
    QTest::newRow("RELAIS 2 bas") << 2 << QPoint(209, 182) << QPoint(219, 156) << QPoint(200, 156);
    QTest::newRow("RELAIS 1 haut") << 1 << QPoint(404, 307) << QPoint(416, 333) << QPoint(393, 333);
    QTest::newRow("RELAIS 1 bas") << 1 << QPoint(404, 397) << QPoint(414, 371) << QPoint(397, 371);
}

void TestImages::lamesBasculent()
{
    QFETCH(int, relais);
    QFETCH(QPoint, pivot);
    QFETCH(QPoint, pointeRepos);
    QFETCH(QPoint, pointeExcitee);
    // Relay under test at rest or energised, the other relay either way.
    for (bool autre : {false, true}) {
        const QImage repos = relais == 1 ? imageSchema(false, autre) : imageSchema(autre, false);
        const QImage excite = relais == 1 ? imageSchema(true, autre) : imageSchema(autre, true);
        // Points 60% of the way from the pivot towards each tip lie on only one blade position;
        // for RELAIS 2 haut, (12, 26) × 0.6 rounds to (7, 16), giving (216, 108) at rest.
        const QPoint surRepos = pivot + (pointeRepos - pivot) * 0.6;
        const QPoint surExcitee = pivot + (pointeExcitee - pivot) * 0.6;
        QVERIFY(noirAutour(repos, surRepos));
        QVERIFY(!noirAutour(repos, surExcitee));
        QVERIFY(noirAutour(excite, surExcitee));
        QVERIFY(!noirAutour(excite, surRepos));
        // At the tips, only the presence of black is checked, not its absence in the other state.
        QVERIFY(noirAutour(repos, pointeRepos));
        QVERIFY(noirAutour(excite, pointeExcitee));
    }
}

void TestImages::textesDecrits()
{
    // Every text primitive of the diagram with its box; +V alim appears twice.
    const QList<QPair<QString, QRect>> attendus = {
        {QStringLiteral("+V alim"), boite(112, 161, 2, 12)},
        {QStringLiteral("+V alim"), boite(308, 356, 217, 227)},
        {QStringLiteral("RELAIS 2"), boite(24, 82, 96, 104)},
        {QStringLiteral("RELAIS 1"), boite(220, 277, 312, 320)},
        {QStringLiteral("BOBINE 2"), boite(423, 483, 100, 108)},
        {QStringLiteral("BOBINE 1"), boite(592, 652, 266, 274)},
        {QStringLiteral("BOUSSOLE"), boite(585, 651, 40, 48)},
        {QStringLiteral("D3"), boite(3, 19, 172, 182)},
        {QStringLiteral("D2"), boite(3, 19, 223, 233)},
        {QStringLiteral("D0"), boite(194, 210, 389, 399)},
        {QStringLiteral("D1"), boite(195, 210, 430, 440)},
    };
    QList<QPair<QString, QRect>> textes;
    for (const Element &e : elements())
        for (const Primitive &p : e.primitives)
            if (p.trace == Trace::Texte)
                textes << qMakePair(p.texte, p.zone);
    // The count catches an extra text that contains() alone would miss.
    QCOMPARE(textes.size(), attendus.size());
    for (const auto &t : attendus)
        QVERIFY2(textes.contains(t), qPrintable(t.first));
}

void TestImages::geometrieHorsZonesCouvertes()
{
    const QRect image(0, 0, largeur, hauteur);
    // zonesLibres() must hold exactly the three covered areas, in any order.
    QCOMPARE(zonesLibres().size(), std::size(zonesCouvertes));
    for (const QRect &zone : zonesCouvertes)
        QVERIFY(std::find(zonesLibres().begin(), zonesLibres().end(), zone) != zonesLibres().end());
    for (const Element &e : elements()) {
        QVERIFY2(!e.primitives.empty(), qPrintable(e.nom));
        for (const Primitive &p : e.primitives) {
            const QRect r = encombrement(p);
            // Each primitive's encombrement must be a valid rectangle within the largeur × hauteur
            // picture and must not touch a covered area.
            QVERIFY2(r.isValid() && image.contains(r), qPrintable(e.nom));
            for (const QRect &zone : zonesCouvertes)
                QVERIFY2(!r.intersects(zone), qPrintable(e.nom));
        }
    }
}

void TestImages::relais1EstRelais2Deplace()
{
    const QStringList figure = {QStringLiteral("bobine excitée"), QStringLiteral("bobine"),
                                QStringLiteral("contacts fixes"), QStringLiteral("câblage croisé"),
                                QStringLiteral("pivots"),         QStringLiteral("lames au repos"),
                                QStringLiteral("lames excitées"), QStringLiteral("liaison mécanique")};
    // Each part of RELAIS 2 needs a RELAIS 1 counterpart with the same state and the same
    // primitives in the same order, each with its zone, a and b moved by decalageRelais1.
    for (const QString &partie : figure) {
        const Element *r2 = element(QStringLiteral("RELAIS 2 ") + partie);
        const Element *r1 = element(QStringLiteral("RELAIS 1 ") + partie);
        QVERIFY2(r1 && r2, qPrintable(partie));
        QCOMPARE(r1->etat, r2->etat);
        QCOMPARE(r1->primitives.size(), r2->primitives.size());
        for (std::size_t i = 0; i < r1->primitives.size(); ++i) {
            const Primitive &a = r1->primitives[i], &b = r2->primitives[i];
            QCOMPARE(a.trace, b.trace);
            QCOMPARE(a.zone, b.zone.translated(decalageRelais1));
            QCOMPARE(a.a, b.a + decalageRelais1);
            QCOMPARE(a.b, b.b + decalageRelais1);
        }
    }
    // The last primitive of the coil element is expected to be the coil's box: exactly
    // bobineRelais2 for RELAIS 2, and within a pixel of width of bobineRelais1 for RELAIS 1.
    QCOMPARE(element(QStringLiteral("RELAIS 2 bobine"))->primitives.back().zone, bobineRelais2);
    QVERIFY(bobineRelais1.intersected(element(QStringLiteral("RELAIS 1 bobine"))->primitives.back().zone).width()
            >= bobineRelais1.width() - 1);
    // The wiring is each relay's own.
    QVERIFY(element(QStringLiteral("RELAIS 2 ligne D3")));
    QVERIFY(element(QStringLiteral("RELAIS 1 ligne D0")));
    // A D3 line under RELAIS 1 must not exist.
    QVERIFY(!element(QStringLiteral("RELAIS 1 ligne D3")));
}

void TestImages::seulesLesBobinesExciteesSontOrange()
{
    // Row 0 counts elements tied to no relay; rows 1 and 2 count each relay's blades by int(Etat).
    int blames[3][3] = {}; // [relay][state]: blades per state
    for (const Element &e : elements()) {
        // An element belongs to a relay exactly when it depends on a state, so Toujours elements
        // have relais 0.
        QCOMPARE(e.relais != 0, e.etat != Etat::Toujours);
        for (const Primitive &p : e.primitives) {
            // Orange appears only in energised elements, and only within their own relay's coil
            // box.
            if (p.encre == Encre::Orange) {
                QCOMPARE(e.etat, Etat::Excite);
                QVERIFY((e.relais == 1 ? bobineRelais1 : bobineRelais2).contains(p.zone));
            }
            if (p.trace == Trace::Lame)
                ++blames[e.relais][int(e.etat)];
        }
    }
    for (int relais : {1, 2}) {
        // Two blades per relay and per state, the upper and lower ones that lamesBasculent checks.
        QCOMPARE(blames[relais][int(Etat::Repos)], 2);
        QCOMPARE(blames[relais][int(Etat::Excite)], 2);
    }
    QCOMPARE(blames[0][0], 0);
}

void TestImages::textesRemplissentLeurBoite()
{
    for (const Element &e : elements()) {
        for (const Primitive &p : e.primitives) {
            if (p.trace != Trace::Texte)
                continue;
            // Painting the text alone lets encre() measure its ink and nothing else.
            const QImage image = seule(p);
            const QRect r = encre(image);
            const QString quoi = p.texte + QStringLiteral(" in ") + e.nom;
            QVERIFY2(p.zone.contains(r), qPrintable(quoi));
            // Capitals as high as the box, within a pixel; width nearly filled.
            QVERIFY2(r.height() >= p.zone.height() - 1, qPrintable(quoi));
            QVERIFY2(r.width() >= p.zone.width() * 4 / 5, qPrintable(quoi));
            // Inside the ink box only pure white and black are allowed: the text must be drawn
            // without antialiasing.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    QVERIFY2(image.pixel(x, y) == blanc || image.pixel(x, y) == noir, qPrintable(quoi));
        }
    }
}

void TestImages::textesALaTailleAjustee()
{
    // The table keeps the sizes that the search finds, and they are the
    // largest: one pixel more overflows the box.
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        QSKIP("the kept sizes are for Liberation Sans; without it the painter searches");
    for (const Element &e : elements()) {
        for (const Primitive &p : e.primitives) {
            if (p.trace != Trace::Texte)
                continue;
            const QString quoi = p.texte + QStringLiteral(" in ") + e.nom;
            // The table must keep a size for every text, above 4, the size tailleAjustee gives
            // when nothing fits.
            QVERIFY2(p.pixels > 4, qPrintable(quoi));
            // The kept size must equal what the search finds now for the same text and box.
            QVERIFY2(tailleAjustee(p.texte, p.zone.size()) == p.pixels, qPrintable(quoi));
            Primitive plus = p;
            ++plus.pixels;
            const QRect r = encre(seule(plus));
            // One pixel more must overflow in width or in height, so the kept size is the largest
            // that fits.
            QVERIFY2(r.width() > p.zone.width() || r.height() > p.zone.height(), qPrintable(quoi));
            // Without a kept size the painter searches it.
            Primitive sansTaille = p;
            sansTaille.pixels = 0;
            // With pixels set to 0 the painter searches the size, and the picture must be
            // identical pixel for pixel.
            QVERIFY2(seule(sansTaille) == seule(p), qPrintable(quoi));
        }
    }
    QCOMPARE(tailleAjustee(QStringLiteral("BOUSSOLE"), QSize(3, 2)), 4); // fits nowhere: the smallest
}

void TestImages::iconeProgramme_data()
{
    QTest::addColumn<int>("taille");
    for (int taille : {16, 24, 32, 48, 64, 256})
        QTest::newRow(qPrintable(QString::number(taille))) << taille;
}

namespace {

// Opaque, hue 12–40°, saturation of at least 100 and value of at least 90 on a 0–255 scale.
bool cuivre(QRgb c)
{
    const QColor q = QColor::fromRgba(c);
    return qAlpha(c) == 255 && q.hsvHue() >= 12 && q.hsvHue() <= 40 && q.hsvSaturation() >= 100 && q.value() >= 90;
}

// Share of the pixels of `zone` that pass `test`.
template <typename Test>
double part(const QImage &image, const QRect &zone, Test test)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += test(image.pixel(x, y));
    // Divides by the zone's area; every zone passed here is at least 3 pixels on each side.
    return double(n) / (zone.width() * zone.height());
}

} // namespace

// The bench in small at every size: copper coils left and right, between
// them a compass whose needle is red one way and dark the other.
void TestImages::iconeProgramme()
{
    QFETCH(int, taille);
    const QImage image = imageIconeProgramme(taille).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(taille, taille));
    // s is the last pixel index and m the centre column: at 16, s is 15 and m is 8.
    const int s = taille - 1, m = taille / 2;
    for (const QPoint &coin : {QPoint(0, 0), QPoint(s, 0), QPoint(0, s), QPoint(s, s)})
        QCOMPARE(qAlpha(image.pixel(coin)), 0);

    // The coils: copper in the outer fifths, a mirror image of each other.
    const int bande = std::max(3, taille / 5);
    const QRect gauche(0, taille / 4, bande, taille / 2), droite(taille - bande, taille / 4, bande, taille / 2);
    QVERIFY2(part(image, gauche, cuivre) > 0.3, qPrintable(QString::number(part(image, gauche, cuivre))));
    QVERIFY2(part(image, droite, cuivre) > 0.3, qPrintable(QString::number(part(image, droite, cuivre))));
    // Only alpha is compared across the mirror, within 2 steps, so the shapes must match while
    // shading may differ.
    for (int y = 0; y < taille; ++y)
        for (int x = 0; x < m; ++x)
            QVERIFY2(qAbs(qAlpha(image.pixel(x, y)) - qAlpha(image.pixel(s - x, y))) <= 2,
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));

    // The compass between them: a white dial, no copper.
    const QRect milieu(m - taille / 4, m - taille / 4, taille / 2, taille / 2);
    // Near-white in all three channels, looser than the exact schema blanc used elsewhere.
    const auto blanc = [](QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; };
    QVERIFY(part(image, milieu, blanc) > 0.15);
    // The centre square, shrunk by taille/16 on each side (one pixel at 16, sixteen at 256), must
    // hold no copper.
    QCOMPARE(part(image, milieu.adjusted(taille / 16, taille / 16, -taille / 16, -taille / 16), cuivre), 0.0);

    // The needle through the centre, north-east: red above and right of the
    // pivot, dark below and left.
    const int k = int(taille * 0.06);
    // k moves the samples along the diagonal: at 256, k is int(15.36) = 15, so nord is (143, 112)
    // and sud is (112, 143); at 16, k is 0.
    const QRgb nord = image.pixel(m + k, m - 1 - k), sud = image.pixel(m - 1 - k, m + k);
    QVERIFY2(qRed(nord) > 150 && qGreen(nord) < 100 && qBlue(nord) < 100, qPrintable(QString::number(nord, 16)));
    QVERIFY2(qAlpha(sud) == 255 && qMax(qRed(sud), qMax(qGreen(sud), qBlue(sud))) < 110,
             qPrintable(QString::number(sud, 16)));
    // A size of 0 gives a null image.
    QVERIFY(imageIconeProgramme(0).isNull());
}

void TestImages::iconeProgrammeNetteA16()
{
    // Drawn on the 16-pixel grid: the coils' pixels are whole, none half
    // covered, and their turns are rows of one shade.
    const QImage image = imageIconeProgramme(16).convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> couleurs;
    for (int y = 0; y < 16; ++y) {
        // Only the two outer columns, where the coils lie at this size, each compared with its
        // mirror column, 15 or 14.
        for (int x = 0; x < 2; ++x) {
            const QRgb c = image.pixel(x, y);
            QVERIFY2(qAlpha(c) == 0 || qAlpha(c) == 255, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            QCOMPARE(image.pixel(15 - x, y), c);
            if (qAlpha(c))
                couleurs << c;
        }
    }
    QCOMPARE(couleurs.size(), 3); // the flange, the copper and the turns
    // Rows 4 and 5 of column 1 differ, so neighbouring turns are told apart by shade.
    QVERIFY(image.pixel(1, 4) != image.pixel(1, 5));
}

void TestImages::icone_data()
{
    QTest::addColumn<int>("taille");
    QTest::newRow("32") << 32;
    QTest::newRow("16") << 16;
}

void TestImages::icone()
{
    QFETCH(int, taille);
    const QImage image = imageIcone(taille);
    QVERIFY(image.hasAlphaChannel());
    const int s = taille - 1, m = taille / 2;
    // The right edge beside the top and bottom corners is also transparent: the triangle reaches
    // the right edge only near mid-height.
    for (const QPoint &coin : {QPoint(0, 0), QPoint(s, 0), QPoint(0, s), QPoint(s, s), QPoint(s, 1), QPoint(s, s - 1)})
        QCOMPARE(qAlpha(image.pixel(coin)), 0);
    QCOMPARE(qAlpha(image.pixel(m, m)), 255);

    // Light grey above, black below, a mid-grey strip on the left.
    QCOMPARE(image.pixel(m, m - 2), qRgb(192, 192, 192));
    QCOMPARE(image.pixel(m, m + 1), qRgb(0, 0, 0));
    // taille/8 + 1 falls in the left strip: column 5 at 32, column 3 at 16.
    QCOMPARE(image.pixel(taille / 8 + 1, m), qRgb(128, 128, 128));

    // Upright edge on the left, tip at mid-height on the right.
    int droite = -1, ligneDroite = -1;
    QSet<QRgb> couleurs;
    for (int y = 0; y < taille; ++y) {
        for (int x = 0; x < taille; ++x) {
            const QRgb c = image.pixel(x, y);
            couleurs << c;
            // Keeps the first row where a new rightmost opaque column appears; with the tip at
            // mid-height, that row is within one row of m.
            if (qAlpha(c) && x > droite) {
                droite = x;
                ligneDroite = y;
            }
        }
    }
    QVERIFY(droite >= taille * 3 / 4);
    QVERIFY(qAbs(ligneDroite - m) <= 1);
    const int gauche = taille / 8 + 1;
    QCOMPARE(qAlpha(image.pixel(gauche, taille / 8)), 255);
    QCOMPARE(qAlpha(image.pixel(gauche, s - taille / 8)), 255);
    QCOMPARE(couleurs.size(), 4); // transparent and three greys: plain fills
    QVERIFY(imageIcone(0).isNull());
}

void TestImages::iconeCommePixelParPixel()
{
    // The icon drawn by runs is the icon of the pixel-by-pixel rule: a pixel
    // whose centre lies in the triangle, mid-grey in the left strip, light
    // above the middle, black below.
    for (int taille : {1, 2, 3, 5, 7, 16, 17, 24, 31, 32, 48, 64, 100, 128, 255, 256}) {
        QImage attendue(taille, taille, QImage::Format_ARGB32);
        attendue.fill(Qt::transparent);
        const double s = taille;
        // The triangle runs from 1/8 of the size on the left to 1/16 short of the right edge, and
        // from 1/16 in at the top to 1/16 in at the bottom.
        const double gauche = s * 0.125, haut = s * 0.0625, bas = s - s * 0.0625, pointe = s - s * 0.0625;
        // The strip is at least 2 pixels wide; at 32 it is 4.
        const double milieu = s / 2.0, bande = std::max(2.0, s / 8.0);
        for (int y = 0; y < taille; ++y) {
            const double cy = y + 0.5;
            if (cy < haut || cy > bas)
                continue;
            // The right edge narrows linearly from the tip at mid-height to gauche at the top and
            // bottom; at 32, row 9 gives 30 - 26 × 6.5/14 ≈ 17.9.
            const double droite = pointe - (pointe - gauche) * (std::abs(cy - milieu) / (milieu - haut));
            for (int x = 0; x < taille; ++x) {
                const double cx = x + 0.5;
                if (cx < gauche || cx > droite)
                    continue;
                // The strip is tested first, then above or below the middle; a centre exactly on
                // milieu goes black.
                attendue.setPixel(x, y,
                                  cx < gauche + bande ? qRgb(128, 128, 128)
                                  : cy < milieu       ? qRgb(192, 192, 192)
                                                      : qRgb(0, 0, 0));
            }
        }
        QVERIFY2(imageIcone(taille).convertToFormat(QImage::Format_ARGB32) == attendue,
                 qPrintable(QString::number(taille)));
    }
}

void TestImages::iconeFenetreDe16A256()
{
    // availableSizes() lists the sizes the icon holds, and each of these sizes must be among them.
    const QList<QSize> tailles = iconeFenetre().availableSizes();
    for (int taille : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(tailles.contains(QSize(taille, taille)), qPrintable(QString::number(taille)));
}

// Each picture at a screen's pixel ratio: the same logical size, the ratio
// set, that many more pixels, and more detail than the 1x picture enlarged.
void TestImages::resolution_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QSize>("logique");
    // Each row index selects a case of peinte(); the D3 part is a 30×22 cut.
    const char *noms[] = {"schéma", "schéma RELAIS 1", "fond D3", "partie du fond D3", "banc", "logo"};
    const QSize tailles[] = {{706, 448}, {706, 448}, {554, 551}, {30, 22}, {256, 162}, {219, 43}};
    for (int i = 0; i < 6; ++i)
        for (qreal dpr : {1.5, 2.0})
            QTest::newRow(qPrintable(QStringLiteral("%1 à %2").arg(QString::fromUtf8(noms[i])).arg(dpr)))
                << i << dpr << tailles[i];
}

namespace {

QImage peinte(int image, qreal dpr)
{
    switch (image) {
    case 0:
        return imageSchema(false, false, dpr);
    case 1:
        return imageSchema(true, false, dpr);
    case 2:
        return imageFondD3(tailleFondD3, dpr);
    case 3:
        return imageFondD3(QSize(30, 22), dpr);
    case 4:
        return imageBanc(dpr);
    default:
        return imageLogo(dpr);
    }
}

} // namespace

void TestImages::resolution()
{
    QFETCH(int, image);
    QFETCH(qreal, dpr);
    QFETCH(QSize, logique);
    const QImage fine = peinte(image, dpr);
    QCOMPARE(fine.devicePixelRatio(), dpr);
    QCOMPARE(fine.deviceIndependentSize().toSize(), logique);
    // At 1.5, a 706×448 picture gives 1059×672 pixels.
    QCOMPARE(fine.size(), (QSizeF(logique) * dpr).toSize());

    const QImage simple = peinte(image, 1.0);
    QCOMPARE(simple.size(), logique);
    QCOMPARE(simple.devicePixelRatio(), 1.0);
    // The 1x picture stretched to the fine size must differ from the fine one, which shows that
    // the fine one was painted at its ratio rather than enlarged.
    const QImage agrandie = simple.scaled(fine.size()).convertToFormat(fine.format());
    QVERIFY(fine != agrandie);
    // At ratio 2, except for the small part, the fine picture smoothed down to its logical size
    // must stay within a mean grey difference of 16 a pixel of the 1x picture.
    if (dpr == 2.0 && image != 3) {
        // Nearly the same picture, seen from afar.
        const QImage reduite = QImage(fine).scaled(logique, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double somme = 0;
        for (int y = 0; y < logique.height(); ++y)
            for (int x = 0; x < logique.width(); ++x) {
                const QRgb a = reduite.pixel(x, y), b = simple.pixel(x, y);
                somme += qAbs(qGray(a) - qGray(b));
            }
        QVERIFY2(somme / (logique.width() * logique.height()) < 16, qPrintable(QString::number(somme)));
    }
}

void TestImages::iconeVectorielle()
{
    // Installed for the desktop at every size: square, and the same picture
    // as the painted one once a renderer of its own has drawn it.
    const QString chemin = QStringLiteral(MOTEUR_SOURCES "/packaging/fr.bancdidactique.MoteurPasAPas.svg");
    QFile svg(chemin);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QString cadre;
    // Keeps the viewBox of the svg element; reading to the end also surfaces any XML error checked
    // below.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg"))
            cadre = xml.attributes().value(QLatin1String("viewBox")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(cadre, QStringLiteral("0 0 256 256"));

    QSvgRenderer rendu(chemin);
    QVERIFY(rendu.isValid());
    // Painted premultiplied, then converted to plain ARGB so it can be compared with the painted
    // icon channel by channel.
    QImage vectorielle(256, 256, QImage::Format_ARGB32_Premultiplied);
    vectorielle.fill(Qt::transparent);
    {
        QPainter p(&vectorielle);
        rendu.render(&p);
    }
    const QImage a = vectorielle.convertToFormat(QImage::Format_ARGB32);
    const QImage b = imageIconeProgramme(256).convertToFormat(QImage::Format_ARGB32);
    double ecart = 0;
    int eloignes = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            // d is the largest difference over the four channels, alpha included.
            const int d = qMax(qMax(qAbs(qRed(u) - qRed(v)), qAbs(qGreen(u) - qGreen(v))),
                               qMax(qAbs(qBlue(u) - qBlue(v)), qAbs(qAlpha(u) - qAlpha(v))));
            ecart += d;
            eloignes += d > 64; // edges drawn a little differently
        }
    }
    // The mean difference must stay under 2 a pixel, and fewer than 256 of the 65536 pixels may be
    // off by more than 64.
    QVERIFY2(ecart / (256 * 256) < 2.0, qPrintable(QString::number(ecart / (256 * 256))));
    QVERIFY2(eloignes < 256, qPrintable(QString::number(eloignes)));
}

void TestImages::fondD3Pale()
{
    const QImage image = imageFondD3();
    // Starts at the top of lightness()'s 0–255 range and keeps the darkest value found.
    int minimum = 255;
    QSet<QRgb> couleurs;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            minimum = std::min(minimum, c.lightness());
            couleurs << c.rgb();
        }
    }
    // Faint everywhere, so a black caption reads on any part of it.
    QVERIFY2(minimum >= 190, qPrintable(QString::number(minimum)));
    QVERIFY(couleurs.size() > 10);
    // Cream, not grey: more red and green than blue.
    const QColor fond = image.pixelColor(image.width() / 2, 2);
    QVERIFY(fond.red() >= fond.blue() && fond.green() >= fond.blue());
}

void TestImages::fondD3MilieuInchange_data()
{
    QTest::addColumn<QSize>("partie");
    QTest::addColumn<QSize>("attendue");
    QTest::newRow("face de D3") << QSize(33, 25) << QSize(33, 25);
    QTest::newRow("ce que D3 en montre, gardé en pixels") << QSize(29, 21) << QSize(29, 21);
    QTest::newRow("un pixel") << QSize(1, 1) << QSize(1, 1);
    QTest::newRow("deux sur deux") << QSize(2, 2) << QSize(2, 2);
    QTest::newRow("bien plus large") << QSize(120, 90) << QSize(120, 90);
    QTest::newRow("un pixel de moins") << QSize(553, 550) << QSize(553, 550);
    QTest::newRow("une ligne") << QSize(554, 1) << QSize(554, 1);
    QTest::newRow("une colonne") << QSize(1, 551) << QSize(1, 551);
    // A part wider than the picture is clipped to 554, and its height is kept.
    QTest::newRow("plus grande que l'image") << QSize(600, 300) << QSize(554, 300);
}

void TestImages::fondD3MilieuInchange()
{
    // A part is painted alone, and shows exactly what the whole picture
    // shows there, to the last bit of antialiasing.
    QFETCH(QSize, partie);
    QFETCH(QSize, attendue);
    const QImage image = imageFondD3(partie);
    QCOMPARE(image.size(), attendue);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // The part must match, bit for bit, what milieuFondD3 cuts from the whole picture.
    QCOMPARE(image, milieuFondD3(attendue));
}

void TestImages::fondD3PartieVide()
{
    // A zero or negative side, or an invalid default QSize, gives a null image.
    for (const QSize &vide : {QSize(0, 0), QSize(0, 25), QSize(33, 0), QSize(-1, 25), QSize()})
        QVERIFY(imageFondD3(vide).isNull());
}

void TestImages::logoBleuSurBlanc()
{
    const QImage image = imageLogo();
    // The four corners of the 219×43 logo, at its last column 218 and last row 42.
    for (const QPoint &coin : {QPoint(0, 0), QPoint(218, 0), QPoint(0, 42), QPoint(218, 42)})
        QCOMPARE(image.pixel(coin), qRgb(255, 255, 255));
    int bleusMarque = 0, bleusNom = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strong blue; the first 38 columns count as the mark, the rest as the name.
            if (c.blue() > 150 && c.red() < 60 && c.green() < 80)
                ++(x < 38 ? bleusMarque : bleusNom);
        }
    }
    QVERIFY(bleusMarque > 100);
    QVERIFY(bleusNom > 500);
}

void TestImages::bancEnCouleurs()
{
    const QImage image = imageBanc();
    // Pale background at the corners, and the leads in their colours.
    QVERIFY(image.pixelColor(255, 0).lightness() > 200);
    QVERIFY(image.pixelColor(255, 161).lightness() > 190);
    bool rouge = false, jaune = false, vert = false, cuivre = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            rouge |= c.red() > 180 && c.green() < 60 && c.blue() < 60;
            jaune |= c.red() > 200 && c.green() > 170 && c.blue() < 80;
            vert |= c.green() > 130 && c.red() < 80 && c.blue() < 100;
            cuivre |= c.red() > 170 && c.green() > 90 && c.green() < 130 && c.blue() < 70;
        }
    }
    QVERIFY(rouge);
    QVERIFY(jaune);
    QVERIFY(vert);
    QVERIFY(cuivre);
}

QTEST_MAIN(TestImages)
#include "test_images.moc"
