/*
 * Checks the layout and painting of the simulated bench picture against its geometry. Each lamp,
 * relay, coil, compass, text, wire, axis and control becomes a named rectangle, with text ink
 * measured in the interface font at the widest wording it can show. Geometry tests check
 * containment in the picture, overlap and repaint zones. Painting tests draw a part onto a
 * transparent canvas, or build whole pictures from states derived from a byte through CircuitBanc
 * and ModeleBanc, and compare inked or changed pixels with the expected boxes. initTestCase
 * installs the program's fonts first, so every text measure matches what is painted.
 */
#include "images/polices.h"
#include "images/banc_simule_dessin.h"
#include "images/banc_simule_geometrie.h"
#include "images/images.h"
#include "images/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace moteur;
using namespace moteur::banc_simule;

namespace {

// The whole picture, largeur by hauteur pixels from the origin; every box must fit in it, and each
// painted picture must have its size.
const QRect image(0, 0, largeur, hauteur);

// A named rectangle; the name is what a failed check prints, so it tells which element broke.
struct Boite
{
    QString nom;
    QRectF rect;
};

// Square box around a circle, for example centre (10,10) and radius 4 give the rectangle from
// (6,6) to (14,14).
QRectF autour(QPointF centre, double rayon)
{
    return QRectF(centre - QPointF(rayon, rayon), centre + QPointF(rayon, rayon));
}

// Where a text's ink may go: its longest wording laid out in its box.
QRectF encreTexte(const Texte &t, const QStringList &libelles)
{
    // Same pixel size and weight the text is painted with, so the measure matches the ink.
    const QFontMetricsF mesure(policeInterface(t.pixels, t.gras));
    QRectF r;
    // Each wording is laid out in the box with the text's alignment, clipped to the box, and the
    // union is kept; an empty list gives an empty rectangle.
    for (const QString &l : libelles)
        r |= mesure.boundingRect(t.boite, int(t.alignement), l) & t.boite;
    return r;
}

QRectF encreTexte(const Texte &t)
{
    // Measured with the wording the text holds now, for texts whose wording never changes.
    return encreTexte(t, {t.texte});
}

// The largest value an unsigned 64-bit integer holds, twenty digits; counters are measured with it
// so their boxes fit the longest number.
const QString grandNombre = QStringLiteral("18446744073709551615");

// What is painted and must stay clear of everything else of this list:
// the lamps, the relays, the coils, the compass and the texts.
std::vector<Boite> partiesPleines()
{
    std::vector<Boite> b;
    for (const Lampe &l : lampes()) {
        b.push_back({QStringLiteral("lampe D%1").arg(l.ligne), autour(l.centre, l.rayon)});
        b.push_back({QStringLiteral("nom de D%1").arg(l.ligne), encreTexte(l.nom)});
    }
    // Measured with the wording "octet 255 (1111)" rather than the current one, so the box covers
    // the widest byte text.
    b.push_back({QStringLiteral("octet"), encreTexte(texteOctet(), {QStringLiteral("octet 255 (1111)")})});
    b.push_back(
        {QStringLiteral("écritures"), encreTexte(texteEcritures(), {QStringLiteral("écritures : ") + grandNombre})});
    for (const Relais &r : relais())
        b.push_back({r.nom, r.cadre});
    for (const Bobine &c : bobines()) {
        b.push_back({QStringLiteral("BOBINE %1").arg(c.numero), c.corps});
        b.push_back({QStringLiteral("nom de BOBINE %1").arg(c.numero), encreTexte(c.nom)});
        // All three texteCourant outcomes are measured, so the box holds the current text whatever
        // its sign.
        b.push_back({QStringLiteral("courant de BOBINE %1").arg(c.numero),
                     encreTexte(c.courant, {texteCourant(1), texteCourant(-1), texteCourant(0)})});
    }
    b.push_back({QStringLiteral("boussole"), autour(cadran().centre, cadran().rayonBoitier)});
    b.push_back({QStringLiteral("BOUSSOLE"), encreTexte(cadran().nom)});
    // One list of wordings for each steps text, in the order of textesPas(); pas[i] pairs with the
    // i-th text.
    const QStringList pas[4] = {{QStringLiteral("pas envoyés : ") + grandNombre},
                                {QStringLiteral("pas effectués : ") + grandNombre},
                                {QStringLiteral("pas perdus : ") + grandNombre},
                                {QStringLiteral("aiguille : 360°")}};
    for (std::size_t i = 0; i < textesPas().size(); ++i)
        b.push_back({QStringLiteral("pas %1").arg(i), encreTexte(textesPas()[i], pas[i])});
    // The second late text keeps its own wording; the other two are measured at the largest count.
    const QStringList retards[3] = {
        {QStringLiteral("pas en retard : ") + grandNombre}, {textesRetards()[1].texte}, {grandNombre}};
    for (std::size_t i = 0; i < textesRetards().size(); ++i)
        b.push_back({QStringLiteral("retards %1").arg(i), encreTexte(textesRetards()[i], retards[i])});
    b.push_back({QStringLiteral("titre des lignes"), encreTexte(titreLignes())});
    b.push_back({QStringLiteral("titre des pas"), encreTexte(titrePas())});
    return b;
}

// A line as the box its stroke covers.
QRectF trait(const QLineF &l)
{
    // normalized() gives a positive size whichever way the line runs, and the pixel of margin on
    // each side gives area to a straight line; for example (5,0)-(5,10) becomes (4,-1) to (6,11).
    return QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1);
}

// Everything with a place in the table.
std::vector<Boite> toutesLesBoites()
{
    // Zones, vignettes and text boxes enclose the painted parts, so this list is only checked for
    // lying inside the picture, never for overlap.
    std::vector<Boite> b = partiesPleines();
    for (Partie p : parties)
        b.push_back({QStringLiteral("zone %1").arg(p), zone(p)});
    for (const Lampe &l : lampes())
        b.push_back({QStringLiteral("vignette de D%1").arg(l.ligne), l.vignette});
    for (const Relais &r : relais()) {
        b.push_back({r.nom + QStringLiteral(" titre"), r.titre.boite});
        b.push_back({r.nom + QStringLiteral(" état"), r.etat.boite});
        b.push_back({r.nom + QStringLiteral(" vignette"), r.vignette});
    }
    for (const Bobine &c : bobines()) {
        b.push_back({QStringLiteral("nom de BOBINE %1").arg(c.numero), c.nom.boite});
        b.push_back({QStringLiteral("vignette de BOBINE %1").arg(c.numero), c.vignette});
    }
    for (const Texte &t : cadran().points)
        b.push_back({t.texte, t.boite});
    b.push_back({QStringLiteral("BOUSSOLE"), cadran().nom.boite});
    for (const QPolygonF &f : fils())
        b.push_back({QStringLiteral("fil"), f.boundingRect().adjusted(-1, -1, 1, 1)});
    for (const QLineF &a : axes())
        b.push_back({QStringLiteral("axe"), trait(a)});
    b.push_back({QStringLiteral("séparation"), trait(separation())});
    for (const Controle &c : controles())
        b.push_back({QLatin1String(c.nom), c.zone});
    return b;
}

// The pixels a drawing inks on a transparent picture.
QRect encre(const std::function<void(QPainter &)> &dessin)
{
    // Premultiplied ARGB filled with transparency: any pixel with a nonzero alpha was touched by
    // the drawing, antialiased edges included.
    QImage toile(largeur, hauteur, QImage::Format_ARGB32_Premultiplied);
    toile.fill(Qt::transparent);
    {
        // The painter lives in its own block so it ends and flushes before the pixels are read.
        QPainter p(&toile);
        p.setRenderHint(QPainter::Antialiasing);
        dessin(p);
    }
    QRect r;
    // The union of every inked pixel gives the ink's bounding box; a drawing that paints nothing
    // gives an empty rectangle.
    for (int y = 0; y < toile.height(); ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(toile.constScanLine(y));
        for (int x = 0; x < toile.width(); ++x)
            if (qAlpha(ligne[x]) != 0)
                r |= QRect(x, y, 1, 1);
    }
    return r;
}

// A state as the window would derive it from a byte: circuit from the byte, field from the
// circuit, needle along the field; the counters keep their defaults.
EtatBancSimule etatPour(std::uint8_t octet)
{
    EtatBancSimule e;
    e.octet = octet;
    e.circuit = CircuitBanc::depuisOctet(octet);
    e.champ = ModeleBanc::champTotal(e.circuit);
    e.aiguille = e.champ.angle();
    return e;
}

} // namespace

class TestBancSimuleDessin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void toutDansLImage();
    void textesAssezGrands();
    void partiesSeparees();
    void controlesSurLeFondSeul();
    void zonesCouvrentLeursParties();
    void encreDansSaZone_data();
    void encreDansSaZone();
    void aiguilleDansLaBoussole();
    void imageSuitLEtat_data();
    void imageSuitLEtat();
    void retardsEtEcrituresManquees_data();
    void retardsEtEcrituresManquees();
};

void TestBancSimuleDessin::initTestCase()
{
    // The program's fonts, as at start; pictures set every attribute of theirs.
    installerSubstitutionsPolices();
    // Applied as the application font, so texts and controls that take the default font measure as
    // in the program.
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

void TestBancSimuleDessin::toutDansLImage()
{
    // Every box of the table, painted or not, must lie wholly inside the picture.
    for (const Boite &b : toutesLesBoites())
        QVERIFY2(QRectF(image).contains(b.rect), qPrintable(b.nom));
}

// No text of the picture nor of its controls is smaller than pixelsMin:
// the view's minimum size, which keeps that one 9 pixels high, then keeps
// them all readable.
void TestBancSimuleDessin::textesAssezGrands()
{
    // Every text the picture paints, gathered so that none escapes the size check.
    std::vector<Texte> textes = {titreLignes(), titrePas(), texteOctet(), texteEcritures(), cadran().nom};
    for (const Lampe &l : lampes())
        textes.push_back(l.nom);
    for (const Relais &r : relais())
        textes.insert(textes.end(), {r.titre, r.etat});
    for (const Bobine &b : bobines())
        textes.insert(textes.end(), {b.nom, b.courant});
    textes.insert(textes.end(), cadran().points.begin(), cadran().points.end());
    textes.insert(textes.end(), textesPas().begin(), textesPas().end());
    textes.insert(textes.end(), textesRetards().begin(), textesRetards().end());
    for (const Texte &t : textes)
        QVERIFY2(t.pixels >= pixelsMin, qPrintable(t.texte));
    for (const Controle &c : controles())
        QVERIFY2(c.pixels >= pixelsMin, c.nom);
}

void TestBancSimuleDessin::partiesSeparees()
{
    const std::vector<Boite> b = partiesPleines();
    // Each pair is tested once, with j always after i, and a failure names both parts.
    for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t j = i + 1; j < b.size(); ++j)
            QVERIFY2(!b[i].rect.intersects(b[j].rect), qPrintable(b[i].nom + QStringLiteral(" / ") + b[j].nom));
    // The steps column lies right of its line, the bench left of it.
    const double x = separation().x1();
    for (const Boite &p : b) {
        // The column is told by names given in partiesPleines(), so renaming a steps or late text
        // there changes which side it is checked on.
        const bool colonne = p.nom.startsWith(QLatin1String("pas ")) || p.nom.startsWith(QLatin1String("retards "))
                             || p.nom == QLatin1String("titre des pas");
        // Strict comparisons: a box touching the separation line fails on either side.
        QVERIFY2(colonne ? p.rect.left() > x : p.rect.right() < x, qPrintable(p.nom));
    }
}

// The child widgets lie over the painting: over nothing but its ground.
void TestBancSimuleDessin::controlesSurLeFondSeul()
{
    // Beyond the painted parts, controls must also avoid the relay vignettes, the wires and the
    // separation line.
    std::vector<Boite> peint = partiesPleines();
    for (const Relais &r : relais())
        peint.push_back({r.nom + QStringLiteral(" vignette"), r.vignette});
    for (const QPolygonF &f : fils())
        peint.push_back({QStringLiteral("fil"), f.boundingRect().adjusted(-1, -1, 1, 1)});
    peint.push_back({QStringLiteral("séparation"), trait(separation())});
    for (const Controle &c : controles()) {
        for (const Boite &p : peint)
            QVERIFY2(!QRectF(c.zone).intersects(p.rect),
                     qPrintable(QLatin1String(c.nom) + QStringLiteral(" / ") + p.nom));
        // Each control against every other, skipped against itself by address.
        for (const Controle &autre : controles())
            QVERIFY(&autre == &c || !c.zone.intersects(autre.zone));
    }
}

// A part repaints only its zone: what it draws must lie inside, or a
// repaint of that zone alone would leave it half old, half new.
void TestBancSimuleDessin::zonesCouvrentLeursParties()
{
    const auto dans = [](Partie p, const QRectF &r) { return QRectF(zone(p)).contains(r); };
    for (const Lampe &l : lampes()) {
        QVERIFY(dans(Lignes, l.vignette));
        // The lamp's halo and its name must fit the vignette, since a lamp is repainted through it
        // alone.
        QVERIFY(QRectF(l.vignette).contains(autour(l.centre, l.rayonHalo)));
        QVERIFY(QRectF(l.vignette).contains(l.nom.boite));
    }
    QVERIFY(dans(Lignes, texteOctet().boite));
    QVERIFY(dans(Ecritures, texteEcritures().boite));
    for (const Relais &r : relais()) {
        QVERIFY(dans(Circuit, r.vignette));
        QVERIFY(QRectF(r.vignette).contains(r.cadre));
        QVERIFY(r.cadre.contains(r.titre.boite) && r.cadre.contains(r.etat.boite) && r.cadre.contains(r.bobine));
    }
    for (const Bobine &c : bobines()) {
        QVERIFY(dans(Circuit, c.vignette));
        QVERIFY(QRectF(c.vignette).contains(c.corps));
        QVERIFY(QRectF(c.vignette).contains(c.courant.boite));
    }
    QVERIFY(dans(Boussole, autour(cadran().centre, cadran().rayonBoitier)));
    for (const Texte &t : textesPas())
        QVERIFY(dans(Pas, t.boite));
    for (const Texte &t : textesRetards())
        QVERIFY(dans(Retards, t.boite));
}

void TestBancSimuleDessin::encreDansSaZone_data()
{
    QTest::addColumn<int>("octet");
    // A sample of bytes, so each lamp, relay and coil is painted both on and off.
    for (int octet : {0, 1, 2, 3, 4, 6, 8, 9, 12, 15})
        QTest::newRow(qPrintable(QStringLiteral("octet %1").arg(octet))) << octet;
}

// Each part in each look, painted alone: its ink lies in its zone. The
// lamps, relays and coils are painted into a picture of their own, which
// may cut no more than the outer half-pixel of an outline.
void TestBancSimuleDessin::encreDansSaZone()
{
    QFETCH(int, octet);
    EtatBancSimule e = etatPour(std::uint8_t(octet));
    // Counters at their largest values, so the number texts are drawn at their widest.
    e.ecritures = 18446744073709551615ULL;
    e.envoyes = e.effectues = e.perdus = e.enRetard = 4294967296ULL;
    e.manquees = 18446744073709551615ULL;
    // One pixel more on each side lets an antialiased outline on the vignette's edge still count
    // as inside.
    const auto vignette = [](const QRect &v) { return v.adjusted(-1, -1, 1, 1); };
    // The ink must not be empty, so a drawing that paints nothing fails instead of passing as
    // contained.
    const auto verifier = [](const QRect &encre, const QRect &boite, const QString &nom) {
        QVERIFY2(!encre.isEmpty(), qPrintable(nom));
        QVERIFY2(boite.contains(encre), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 hors de %6,%7 %8x%9")
                                                       .arg(nom)
                                                       .arg(encre.x())
                                                       .arg(encre.y())
                                                       .arg(encre.width())
                                                       .arg(encre.height())
                                                       .arg(boite.x())
                                                       .arg(boite.y())
                                                       .arg(boite.width())
                                                       .arg(boite.height())));
    };
    for (const Lampe &l : lampes()) {
        // A lamp is lit when its line's bit is set; for example byte 9 (1001) lights D0 and D3.
        const bool allumee = (octet >> l.ligne) & 1;
        verifier(encre([&](QPainter &p) { dessinerLampe(p, l, allumee); }), vignette(l.vignette), l.nom.texte);
    }
    verifier(encre([&](QPainter &p) { dessinerOctet(p, e.octet); }), zone(Lignes), QStringLiteral("octet"));
    verifier(encre([&](QPainter &p) { dessinerEcritures(p, e.ecritures); }), zone(Ecritures),
             QStringLiteral("écritures"));
    for (const Relais &r : relais()) {
        // Relay number 1 follows relais1; any other number follows relais2.
        const bool excite = r.numero == 1 ? e.circuit.relais1 : e.circuit.relais2;
        verifier(encre([&](QPainter &p) { dessinerRelais(p, r, excite); }), vignette(r.vignette), r.nom);
    }
    for (const Bobine &b : bobines()) {
        // Coil number 1 takes courant1; any other number takes courant2.
        const int courant = b.numero == 1 ? e.circuit.courant1 : e.circuit.courant2;
        verifier(encre([&](QPainter &p) { dessinerBobine(p, b, courant); }), vignette(b.vignette), b.nom.texte);
    }
    verifier(encre([&](QPainter &p) { dessinerPas(p, e); }), zone(Pas), QStringLiteral("pas"));
    verifier(encre([&](QPainter &p) { dessinerRetards(p, e); }), zone(Retards), QStringLiteral("retards"));
}

// The needle and the field at every bearing stay inside the dial.
void TestBancSimuleDessin::aiguilleDansLaBoussole()
{
    // The dial's radius, not the case's, so needle and field must stay within the face itself.
    const QRect dedans = autour(cadran().centre, cadran().rayon).toAlignedRect();
    // Forty-eight bearings, 7.5 degrees apart.
    for (double angle = 0; angle < 360; angle += 7.5) {
        ChampBanc champ;
        // A unit field, east by the sine and north by the cosine: bearing 0 points north, 90
        // points east.
        champ.est = std::sin(qDegreesToRadians(angle));
        champ.nord = std::cos(qDegreesToRadians(angle));
        const QRect r = encre([&](QPainter &p) { dessinerBoussole(p, 360 - angle, champ, true); });
        QVERIFY2(dedans.contains(r), qPrintable(QString::number(angle)));
        QVERIFY(zone(Boussole).contains(r));
    }
}

void TestBancSimuleDessin::imageSuitLEtat_data()
{
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("partie");
    // Each line lights its lamp; D0 and D3 their relays, D1 and D2 their coils.
    QTest::newRow("D0") << 1 << QStringLiteral("RELAIS 1");
    QTest::newRow("D1") << 2 << QStringLiteral("BOBINE 1");
    QTest::newRow("D2") << 4 << QStringLiteral("BOBINE 2");
    QTest::newRow("D3") << 8 << QStringLiteral("RELAIS 2");
}

// From the picture at rest, a line changes its lamp, the byte, the part it
// drives and the compass's field, and nothing else.
void TestBancSimuleDessin::imageSuitLEtat()
{
    QFETCH(int, octet);
    QFETCH(QString, partie);
    const QImage repos = imageBancSimule(etatPour(0));
    // Only the byte and circuit change; the field and needle stay those of byte 0.
    EtatBancSimule e = etatPour(0);
    e.octet = std::uint8_t(octet);
    e.circuit = CircuitBanc::depuisOctet(e.octet);
    const QImage change = imageBancSimule(e);
    QCOMPARE(change.size(), image.size());

    // The region allowed to change: the byte text always, the lamps of set bits, the named relay's
    // or coil's vignette, and the compass when either coil carries current.
    QRect attendue = texteOctet().boite.toAlignedRect();
    for (const Lampe &l : lampes())
        if (octet >> l.ligne & 1)
            attendue |= l.vignette;
    for (const Relais &r : relais())
        if (r.nom == partie)
            attendue |= r.vignette;
    for (const Bobine &b : bobines())
        if (b.nom.texte == partie)
            attendue |= b.vignette;
    if (e.circuit.courant1 != 0 || e.circuit.courant2 != 0)
        attendue |= zone(Boussole); // the field, stronger
    QRect changee;
    // The bounding box of every pixel that differs between rest and change.
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            if (repos.pixel(x, y) != change.pixel(x, y))
                changee |= QRect(x, y, 1, 1);
    // Something must change, so an unchanged picture cannot pass as contained.
    QVERIFY(!changee.isEmpty());
    QVERIFY2(attendue.contains(changee), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(changee.x())
                                                        .arg(changee.y())
                                                        .arg(changee.width())
                                                        .arg(changee.height())));
}

void TestBancSimuleDessin::retardsEtEcrituresManquees_data()
{
    QTest::addColumn<quint64>("enRetard");
    QTest::addColumn<quint64>("manquees");
    QTest::addColumn<int>("ligne");
    // One row per count: ligne indexes the late text whose box alone may change.
    QTest::newRow("pas en retard") << quint64(3) << quint64(0) << 0;
    QTest::newRow("écritures manquées") << quint64(0) << quint64(340000) << 2;
}

// A count of late steps or of writes missed changes its own line of the
// steps column and nothing else; late steps in the diagram's colour for them.
void TestBancSimuleDessin::retardsEtEcrituresManquees()
{
    QFETCH(quint64, enRetard);
    QFETCH(quint64, manquees);
    QFETCH(int, ligne);
    const QImage repos = imageBancSimule(etatPour(0));
    EtatBancSimule e = etatPour(0);
    e.enRetard = enRetard;
    e.manquees = manquees;
    const QImage change = imageBancSimule(e);
    QRect changee;
    // Counts pixels of the changed picture whose hue is purple.
    int couleurRetard = 0;
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x) {
            if (repos.pixel(x, y) != change.pixel(x, y))
                changee |= QRect(x, y, 1, 1);
            // Smoothed text: pixels of the late steps' purple hue.
            const QRgb c = change.pixel(x, y);
            // Purple here means blue above green by more than 40 and red above green by more than
            // 20; the comparison adds 0 or 1.
            couleurRetard += qBlue(c) - qGreen(c) > 40 && qRed(c) - qGreen(c) > 20;
        }
    QVERIFY(!changee.isEmpty());
    // Only the box of the row's own line may hold changed pixels.
    const QRect boite = textesRetards()[std::size_t(ligne)].boite.toAlignedRect();
    QVERIFY2(boite.contains(changee), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(changee.x())
                                                     .arg(changee.y())
                                                     .arg(changee.width())
                                                     .arg(changee.height())));
    // Purple appears exactly when steps are late, so the missed-writes row must show none.
    QCOMPARE(couleurRetard > 0, enRetard > 0);
}

QTEST_MAIN(TestBancSimuleDessin)
#include "test_banc_simule_dessin.moc"
