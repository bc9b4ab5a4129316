#include "images/polices.h"
#include "images/chronogramme.h"
#include "images/chronogramme_geometrie.h"
#include "images/images.h"
#include "images/palette.h"
#include "modele/enregistreur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace moteur;
using namespace moteur::chronogramme;

namespace {

constexpr std::int64_t MS = 1'000'000;
constexpr std::int64_t ORIGINE = 1'000'000 * MS;

// A recording of the writes `(time in ms, byte)` from ORIGINE, up to `finMs`.
struct Enregistrement
{
    Enregistrement(std::initializer_list<std::pair<int, int>> ecritures, int finMs)
        : enregistreur(journal, nullptr, {}, ORIGINE)
    {
        for (const auto &[ms, octet] : ecritures)
            journal.consigner(std::uint8_t(octet), ORIGINE + ms * MS);
        enregistreur.avancerJusqua(ORIGINE + finMs * MS);
    }
    const HistoriqueChronogramme &h() const { return enregistreur.historique(); }

    JournalEcritures journal{4096};
    EnregistreurChronogramme enregistreur;
};

// A view from `debutMs`, at a millisecond a pixel unless told.
VueTemps vueDe(double debutMs = 0, double msParPixel = 1)
{
    VueTemps vue;
    vue.debutMs = debutMs;
    vue.msParPixel = msParPixel;
    return vue;
}

// The diagram through `vue`, at a millisecond a pixel from 0 ms by default.
QImage peindre(const HistoriqueChronogramme &h, QSize taille, std::optional<double> curseurMs = std::nullopt,
               bool aiguilleSimulee = false, const VueTemps &vue = vueDe())
{
    QImage image(taille, QImage::Format_RGB32);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    options.curseurMs = curseurMs;
    options.aiguilleSimulee = aiguilleSimulee;
    QPainter p(&image);
    peindreChronogramme(p, taille, h, vue, options);
    return image;
}

// The pixels of `image` in `zone` of colour `couleur`.
int compter(const QImage &image, const QRect &zone, const QColor &couleur)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += QColor(image.pixel(x, y)) == couleur;
    return n;
}

// Where two pictures differ.
QRect difference(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

int xA(double ms)
{
    return int(largeurEtiquettes + ms);
}

int yA(std::size_t trace, double valeur, QSize taille)
{
    const Disposition d = disposition(taille, false);
    // An aliased line at y lights the pixel row that y falls in.
    return int(std::floor(yDe(traces[trace], valeur, d.rangees[trace])));
}

} // namespace

class TestChronogrammeDessin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bandes_data();
    void bandes();
    void valeursDansLeurRangee();
    void echellesDansLaColonne();
    void etiquettesLibresDeLEchelle_data();
    void etiquettesLibresDeLEchelle();
    void tracesSuiventLesEcritures();
    void blocQuandLesEcrituresSeSerrent();
    void pertesEtCurseur();
    void lacuneHachureeSansNiveau_data();
    void lacuneHachureeSansNiveau();
    void pasEnRetardMarques();
    void rangeePas_data();
    void rangeePas();
    void rangeePasSerree_data();
    void rangeePasSerree();
    void courantEnCourbe();
    void courantsSimulesSurUnVraiPort();
};

void TestChronogrammeDessin::initTestCase()
{
    // The program's fonts, as at start; pictures set every attribute of theirs.
    installerSubstitutionsPolices();
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

void TestChronogrammeDessin::bandes_data()
{
    QTest::addColumn<QSizeF>("taille");
    QTest::addColumn<bool>("entete");
    for (bool entete : {false, true}) {
        const char *e = entete ? " avec titre" : "";
        QTest::newRow(qPrintable(QStringLiteral("fenêtre%1").arg(QLatin1String(e)))) << QSizeF(900, 470) << entete;
        QTest::newRow(qPrintable(QStringLiteral("la plus petite vue%1").arg(QLatin1String(e))))
            << QSizeF(320, 240) << entete;
        QTest::newRow(qPrintable(QStringLiteral("trop basse%1").arg(QLatin1String(e)))) << QSizeF(400, 60) << entete;
    }
}

// Title, step numbers, axis and traces one below the other; the rows share
// the traces' band by their weights, and fill the canvas when it has the
// room for the least height.
void TestChronogrammeDessin::bandes()
{
    QFETCH(QSizeF, taille);
    QFETCH(bool, entete);
    const Disposition d = disposition(taille, entete);
    QCOMPARE(d.yPas, entete ? hautEntete : 0.0);
    QCOMPARE(d.yAxe, d.yPas + hautPas);
    QCOMPARE(d.yTraces, d.basAxe());
    QVERIFY(d.hauteurTraces >= nombreTraces * hauteurMinTrace);
    if (taille.height() - margeBas - d.yTraces >= nombreTraces * hauteurMinTrace)
        QCOMPARE(d.basTraces(), taille.height() - margeBas);
    double haut = d.yTraces;
    double poids = 0;
    for (const Trace &t : traces)
        poids += t.poids;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        QVERIFY(std::abs(d.rangees[k].haut - haut) < 1e-9);
        QVERIFY(std::abs(d.rangees[k].hauteur / d.hauteurTraces - traces[k].poids / poids) < 1e-12);
        haut += d.rangees[k].hauteur;
    }
    QVERIFY(std::abs(haut - d.basTraces()) < 1e-9);
}

void TestChronogrammeDessin::valeursDansLeurRangee()
{
    const Disposition d = disposition(QSizeF(900, 470), false);
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const Trace &t = traces[k];
        const Rangee &r = d.rangees[k];
        if (t.genre == Genre::Pas)
            continue;
        const double haut = t.genre == Genre::Logique ? 1 : t.genre == Genre::Courant ? 1 : 0;
        const double bas = t.genre == Genre::Logique ? 0 : t.genre == Genre::Courant ? -1 : 360;
        QVERIFY(yDe(t, haut, r) < yDe(t, bas, r));
        QVERIFY(yDe(t, haut, r) > r.haut);
        QVERIFY(yDe(t, bas, r) < r.haut + r.hauteur);
    }
}

// The scales stand in the label column, against the axis.
void TestChronogrammeDessin::echellesDansLaColonne()
{
    for (Genre g : {Genre::Courant, Genre::Cap}) {
        const QRectF b = boiteEchelle(g, 100);
        QCOMPARE(b.center().y(), 100.0);
        QVERIFY(b.left() > retraitTexte);
        QCOMPARE(b.right(), largeurEtiquettes - retraitTexte);
    }
}

void TestChronogrammeDessin::etiquettesLibresDeLEchelle_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<bool>("simulee");
    for (bool simulee : {false, true}) {
        const QString aiguille = simulee ? QStringLiteral(", aiguille simulée") : QString();
        QTest::newRow(qPrintable(QStringLiteral("900 x 470") + aiguille)) << QSize(900, 470) << simulee;
        QTest::newRow(qPrintable(QStringLiteral("600 x 400") + aiguille)) << QSize(600, 400) << simulee;
    }
}

// A row's label keeps clear of its scale: a few blank columns before each
// of the scale's values.
void TestChronogrammeDessin::etiquettesLibresDeLEchelle()
{
    QFETCH(QSize, taille);
    QFETCH(bool, simulee);
    const Enregistrement e({}, 100);
    const QImage image = peindre(e.h(), taille, std::nullopt, simulee);
    const Disposition d = disposition(taille, false);
    const QFontMetricsF mesure(policeInterface(pixelsTexte));
    int echelles = 0;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const Trace &t = traces[k];
        const Rangee &r = d.rangees[k];
        QList<QPair<double, QString>> valeurs;
        if (t.genre == Genre::Courant && r.hauteur >= hauteurMinEchelleCourant)
            valeurs = {{1, QStringLiteral("+1")}, {0, QStringLiteral("0")}, {-1, QStringLiteral("−1")}};
        else if (t.genre == Genre::Cap && r.hauteur >= hauteurMinEchelleCap)
            valeurs = {{0, QStringLiteral("0°")}, {180, QStringLiteral("180°")}, {360, QStringLiteral("360°")}};
        const QRgb fond = image.pixel(1, int(r.haut + 1));
        for (const auto &[v, texte] : valeurs) {
            ++echelles;
            const QRectF b = boiteEchelle(t.genre, yDe(t, v, r));
            const int gauche = int(std::floor(b.right() - mesure.horizontalAdvance(texte)));
            for (int y = int(b.top()) + 1; y < int(b.bottom()) - 1; ++y) {
                if (y < r.haut || y >= r.haut + r.hauteur)
                    continue;
                for (int x = gauche - 3; x < gauche; ++x)
                    QVERIFY2(
                        image.pixel(x, y) == fond,
                        qPrintable(QStringLiteral("row %1, before %2: ink at %3,%4").arg(k).arg(texte).arg(x).arg(y)));
            }
        }
    }
    QVERIFY(echelles >= 6);
}

// At a millisecond a pixel: D0 up from 100 to 300 ms, D1 from 200 ms; the
// current in BOBINE 1 follows D1, reversed with RELAIS 1 (D0).
void TestChronogrammeDessin::tracesSuiventLesEcritures()
{
    const Enregistrement e({{100, 1}, {200, 3}, {300, 2}}, 400);
    const QSize taille(900, 470);
    const QImage image = peindre(e.h(), taille);
    const QColor logique = palette::logique, courant = palette::courant;
    struct Attendu
    {
        double ms;
        std::size_t trace;
        double valeur;
        QColor couleur;
    } attendus[] = {{50, 0, 0, logique},   {150, 0, 1, logique}, {250, 0, 1, logique}, {350, 0, 0, logique},
                    {150, 1, 0, logique},  {250, 1, 1, logique}, {350, 1, 1, logique}, {150, 5, 0, courant},
                    {250, 5, -1, courant}, {350, 5, 1, courant}, {250, 6, 0, courant}};
    for (const Attendu &a : attendus) {
        const QPoint p(xA(a.ms), yA(a.trace, a.valeur, taille));
        QVERIFY2(QColor(image.pixel(p)) == a.couleur,
                 qPrintable(QStringLiteral("trace %1 at %2 ms").arg(a.trace).arg(a.ms)));
    }
    // Nothing drawn past the end of the recording.
    for (std::size_t k : {0, 1, 2, 3, 5, 6})
        QVERIFY(QColor(image.pixel(xA(450), yA(k, 0, taille))) != (k < 4 ? logique : courant));
}

// D0 toggled every 100 µs, ten times a pixel: a solid block between its
// two levels, whatever the number of writes.
void TestChronogrammeDessin::blocQuandLesEcrituresSeSerrent()
{
    JournalEcritures journal(4096);
    EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
    for (int i = 0; i < 2000; ++i)
        journal.consigner(std::uint8_t(i % 2), ORIGINE + 100 * MS + i * MS / 10);
    e.avancerJusqua(ORIGINE + 400 * MS);
    const QSize taille(900, 470);
    const QImage image = peindre(e.historique(), taille);
    for (int y = yA(0, 1, taille) + 1; y < yA(0, 0, taille); ++y)
        QCOMPARE(QColor(image.pixel(xA(200), y)), QColor(palette::logique));
    // Before and after, one level.
    QVERIFY(QColor(image.pixel(xA(50), yA(0, 1, taille))) != QColor(palette::logique));
    QCOMPARE(QColor(image.pixel(xA(350), yA(0, 1, taille))), QColor(palette::logique));
}

// A step lost: a band across the traces at its time and an arrowhead on the
// axis; the cursor: a black line from the axis down.
void TestChronogrammeDessin::pertesEtCurseur()
{
    // Wave drive at 20 ms a step loses steps.
    JournalEcritures journal(4096);
    EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
    const std::uint8_t onde[4] = {2, 4, 3, 12};
    for (int i = 0; i < 20; ++i)
        journal.consigner(onde[i % 4], ORIGINE + (100 + 20 * i) * MS);
    journal.consigner(0, ORIGINE + 500 * MS);
    e.avancerJusqua(ORIGINE + 700 * MS);
    const HistoriqueChronogramme &h = e.historique();
    QVERIFY(h.pertes.taille() > 0);
    const QSize taille(900, 470);
    const QImage image = peindre(h, taille, 650.0);
    const Disposition d = disposition(taille, false);
    const double perteMs = millisecondesDepuis(h.pertes[0], ORIGINE);
    const int x = int(std::floor(largeurEtiquettes + perteMs));
    // In a row's blank part: the band's colour.
    const int y = int(d.rangees[1].haut + 2);
    QCOMPARE(QColor(image.pixel(x, y)), QColor(palette::pertePale));
    QCOMPARE(QColor(image.pixel(x, int(d.basAxe() - 1))), QColor(palette::perte));
    for (int yc = int(d.yAxe) + 1; yc < int(d.basTraces()); ++yc)
        QCOMPARE(QColor(image.pixel(xA(650), yc)), QColor(palette::noir));
}

void TestChronogrammeDessin::lacuneHachureeSansNiveau_data()
{
    QTest::addColumn<int>("premiereMs");
    QTest::addColumn<int>("pasMs");
    QTest::addColumn<bool>("etiquetteEntiere");
    // 24 of 40 writes missed: from the write read at 100 ms to the 25th.
    QTest::newRow("large : « 24 écritures manquées »") << 200 << 5 << true;
    QTest::newRow("étroite : le nombre seul") << 101 << 1 << false;
}

// Byte 2 (D1 high) read at 100 ms, then writes every `pasMs` from
// `premiereMs` in a journal of 16 read late: the first 24 go by unread.
// Between the two writes read round them the traces show no level but a
// hatched band, labelled with the count.
void TestChronogrammeDessin::lacuneHachureeSansNiveau()
{
    QFETCH(int, premiereMs);
    QFETCH(int, pasMs);
    QFETCH(bool, etiquetteEntiere);
    JournalEcritures journal(16);
    EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
    journal.consigner(2, ORIGINE + 100 * MS);
    e.avancerJusqua(ORIGINE + 100 * MS);
    for (int i = 0; i < 40; ++i)
        journal.consigner(std::uint8_t(i % 2 ? 0 : 2), ORIGINE + (premiereMs + i * pasMs) * MS);
    const int apresMs = premiereMs + 24 * pasMs;
    e.avancerJusqua(ORIGINE + 500 * MS);
    QCOMPARE(e.ecrituresPerdues(), std::uint64_t(24));

    const QSize taille(900, 470);
    const QImage image = peindre(e.historique(), taille);
    const Disposition d = disposition(taille, false);
    // The band: the columns strictly between the two writes' own.
    const QRect bande(xA(100) + 1, int(d.yTraces) + 1, xA(apresMs) - xA(100) - 1, int(d.hauteurTraces) - 2);
    QVERIFY(compter(image, bande, palette::logique) == 0);
    QVERIFY(compter(image, bande, palette::courant) == 0);
    QVERIFY(compter(image, bande, palette::aiguilleNord) == 0);
    QVERIFY(compter(image, bande, palette::lacune) > bande.height() / 2);
    QVERIFY(compter(image, bande, palette::lacuneFond) > bande.width() * bande.height() / 2);
    // D1 rises at 100 ms, and is drawn again from the write after.
    QCOMPARE(QColor(image.pixel(xA(100), yA(1, 0.5, taille))), QColor(palette::logique));
    QCOMPARE(QColor(image.pixel(xA(apresMs) + 1, yA(1, 1, taille))), QColor(palette::logique));
    QVERIFY(compter(image, QRect(xA(0), int(d.yTraces), xA(100) - xA(0), int(d.hauteurTraces)), palette::lacune) == 0);

    // The label, at the top of the traces over the band: its ink as wide as
    // the words, or as the count.
    const QString attendu = etiquetteEntiere ? QStringLiteral("24 écritures manquées") : QStringLiteral("24");
    const QFontMetricsF mesure(policeInterface(pixelsTexte));
    const QRectF boite = boiteLacune((xA(100) + 1 + xA(apresMs)) / 2.0, mesure.horizontalAdvance(attendu), d);
    QRect encre;
    const QRect rangee(0, int(boite.top()), taille.width(), int(boite.height()));
    for (int y = rangee.top(); y <= rangee.bottom(); ++y)
        for (int x = xA(0) + 1; x < xA(500); ++x) { // right of the label column's edge
            // Text, smoothed over the band's ground; not its hatching.
            const QRgb c = image.pixel(x, y);
            if (qGray(c) < 180 && QColor(c) != QColor(palette::lacune))
                encre |= QRect(x, y, 1, 1);
        }
    QVERIFY(!encre.isEmpty());
    QVERIFY2(boite.adjusted(-1, -1, 1, 1).contains(encre),
             qPrintable(QStringLiteral("%1 .. %2").arg(encre.left()).arg(encre.right())));
    QVERIFY2(encre.width() > mesure.horizontalAdvance(attendu) - 4,
             qPrintable(QStringLiteral("%1 px").arg(encre.width())));
}

// A late step: a flag on its tick above the axis, and nothing else changes
// from the same writes on time.
void TestChronogrammeDessin::pasEnRetardMarques()
{
    QImage images[2];
    for (bool enRetard : {false, true}) {
        JournalEcritures journal(64);
        EnregistreurChronogramme e(journal, nullptr, {}, ORIGINE);
        journal.consigner(2, ORIGINE + 100 * MS);
        journal.consigner(4, ORIGINE + 200 * MS, enRetard ? RetardPas{2, 30 * MS} : RetardPas{});
        journal.consigner(3, ORIGINE + 300 * MS);
        e.avancerJusqua(ORIGINE + 400 * MS);
        images[enRetard] = peindre(e.historique(), QSize(900, 470));
    }
    const Disposition d = disposition(QSizeF(900, 470), false);
    const QRectF marque = drapeauRetard(xA(200), d).boundingRect()
                          | QRectF(traitPas(xA(200), d).p1(), traitPas(xA(200), d).p2());
    const QRect changee = difference(images[0], images[1]);
    QVERIFY(!changee.isEmpty());
    QVERIFY2(marque.toAlignedRect().adjusted(-1, -1, 1, 1).contains(changee), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                             .arg(changee.x())
                                                                                             .arg(changee.y())
                                                                                             .arg(changee.width())
                                                                                             .arg(changee.height())));
    QCOMPARE(QColor(images[1].pixel(xA(200) - 2, int(d.yPas + retraitTrait + hautDrapeau / 2))),
             QColor(palette::retard));
    QCOMPARE(QColor(images[1].pixel(xA(200), int(d.yPas + hautPas - 2))), QColor(palette::retard));
    // Nowhere else.
    QCOMPARE(compter(images[1], QRect(0, 0, 900, 470), palette::retard),
             compter(images[1], marque.toAlignedRect().adjusted(-1, -1, 1, 1), palette::retard));
}

// The decoded steps' row for a short run at 200 ms a step: each write named
// with its sense and mode, what is not a step in its own colour.
void TestChronogrammeDessin::rangeePas_data()
{
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<QStringList>("textes");
    QTest::newRow("une phase") << QList<int>{2, 4, 3, 12}
                               << QStringList{"1 horaire, une phase", "2 horaire, une phase", "3 horaire, une phase"};
    QTest::newRow("deux phases") << QList<int>{
        6, 7, 15, 14} << QStringList{"1 horaire, deux phases", "2 horaire, deux phases", "3 horaire, deux phases"};
    QTest::newRow("demi-pas") << QList<int>{2, 6, 4, 7}
                              << QStringList{"1 horaire, demi-pas", "2 horaire, demi-pas", "3 horaire, demi-pas"};
    QTest::newRow("anti-horaire") << QList<int>{12, 3, 4, 2}
                                  << QStringList{"1 anti-horaire, une phase", "2 anti-horaire, une phase",
                                                 "3 anti-horaire, une phase"};
    QTest::newRow("phase sautée") << QList<int>{2, 3, 0} << QStringList{"phase sautée", "aucun courant"};
}

void TestChronogrammeDessin::rangeePas()
{
    QFETCH(QList<int>, octets);
    QFETCH(QStringList, textes);
    std::initializer_list<std::pair<int, int>> vide{};
    Enregistrement e(vide, 0);
    int ms = 100;
    for (int octet : octets) {
        e.journal.consigner(std::uint8_t(octet), ORIGINE + ms * MS);
        ms += 200;
    }
    e.enregistreur.avancerJusqua(ORIGINE + ms * MS);
    const QSize taille(1100, 470);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    const std::vector<MarquePas> marques = marquesPas(taille, e.h(), vueDe(), options);
    QStringList lus;
    for (const MarquePas &m : marques)
        if (!m.texte.isEmpty())
            lus << m.texte;
    QCOMPARE(lus, textes);
    // Painted where laid out, in the row under D3: a step's words in the
    // texts' colour, the rest in their own.
    const QImage image = peindre(e.h(), taille);
    const Disposition d = disposition(taille, false);
    const Rangee &r = d.rangees[4];
    QCOMPARE(traces[4].genre, Genre::Pas);
    for (const MarquePas &m : marques) {
        if (m.texte.isEmpty())
            continue; // a tick or a diamond alone
        QVERIFY(m.boite.top() >= r.haut && m.boite.bottom() <= r.haut + r.hauteur + 1e-9);
        // Ink: dark grey for a step's words, the pink-red of what is none
        // (the text's edges are blended with the ground).
        int encre = 0;
        const QRect zone = m.boite.toAlignedRect();
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QColor c(image.pixel(x, y));
                encre += m.pas ? qGray(c.rgb()) < 150 && std::abs(c.red() - c.green()) < 30
                               : c.red() - c.green() > 80 && c.blue() > c.green();
            }
        QVERIFY2(encre > 10, qPrintable(m.texte));
        if (!m.pas)
            QCOMPARE(QColor(image.pixel(int(m.x), int(r.haut + r.hauteur / 2))), palette::horsPas);
    }
}

// A fast run seen from afar: thousands of steps, a tick a pixel. Each
// pixel column holding a step has its tick, at its first, none twice, and
// the last step, with room after it, its words.
void TestChronogrammeDessin::rangeePasSerree_data()
{
    QTest::addColumn<double>("msParPixel");
    QTest::newRow("2 pixels la ms") << 0.5;
    QTest::newRow("2 ms le pixel") << 2.0;
    QTest::newRow("7 ms le pixel") << 7.0;
}

void TestChronogrammeDessin::rangeePasSerree()
{
    QFETCH(double, msParPixel);
    std::initializer_list<std::pair<int, int>> vide{};
    Enregistrement e(vide, 0);
    // 1 ms steps with uneven pauses, the current cut and given again (the
    // needle's alignment, no step; the count starts again) half-way.
    const int onde[4] = {2, 4, 3, 12};
    std::vector<std::int64_t> instantsPas;
    std::int64_t t = ORIGINE + 10 * MS;
    for (int k = 0; k < 3000; ++k) {
        if (k == 1500) {
            e.journal.consigner(0, t);
            t += 3 * MS;
        }
        e.journal.consigner(std::uint8_t(onde[k % 4]), t);
        if (k > 0 && k != 1500)
            instantsPas.push_back(t);
        t += (k % 97 == 0 ? 11 : 1) * MS + (k % 3) * MS / 7;
    }
    e.enregistreur.avancerJusqua(t + 400 * MS);
    const QSize taille(1100, 470);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    const VueTemps vue = vueDe(0, msParPixel);
    const std::vector<MarquePas> marques = marquesPas(taille, e.h(), vue, options);
    std::vector<double> traits;
    for (const MarquePas &m : marques)
        if (m.pas && m.texte.isEmpty())
            traits.push_back(m.x);
    QVERIFY(!traits.empty());
    // A tick a pixel column at most, at its first step.
    for (std::size_t k = 1; k < traits.size(); ++k)
        QVERIFY2(std::floor(traits[k]) > std::floor(traits[k - 1]), qPrintable(QString::number(k)));
    const double droite = largeurEtiquettes + (taille.width() - largeurEtiquettes - 1);
    std::size_t m = 0;
    for (std::int64_t instant : instantsPas) {
        const double x = largeurEtiquettes + vue.xDe(double(instant - ORIGINE) / MS);
        if (x > droite)
            break;
        while (m + 1 < traits.size() && traits[m + 1] <= x + 1e-9)
            ++m;
        QVERIFY2(traits[m] <= x + 1e-9 && std::floor(traits[m]) == std::floor(x),
                 qPrintable(QStringLiteral("pas à x = %1").arg(x)));
    }
    if (largeurEtiquettes + vue.xDe(double(instantsPas.back() - ORIGINE) / MS) < droite - 200)
        QCOMPARE(marques.back().texte, QStringLiteral("1499 horaire, une phase"));
}

// A coil's current rises as a curve: half-way through its rise it is
// between the two levels, not at either.
void TestChronogrammeDessin::courantEnCourbe()
{
    // A coarse view (a tenth of a millisecond a pixel) over the rise of
    // BOBINE 1's current after D1 comes on at 100 ms.
    const Enregistrement e({{100, 2}}, 200);
    const QSize taille(900, 470);
    const VueTemps vue = vueDe(99, 0.05);
    const QImage image = peindre(e.h(), taille, std::nullopt, false, vue);
    // Where the recorded current first passes half its level.
    const std::size_t k = 5;
    const Disposition d = disposition(taille, false);
    const Rangee &r = d.rangees[k];
    double msMilieu = -1;
    for (std::size_t a = 0; a < e.h().aiguille.taille(); ++a)
        if (e.h().aiguille[a].courant1() >= 0.5) {
            msMilieu = double(e.h().aiguille[a].instantNs - ORIGINE) / MS;
            break;
        }
    QVERIFY2(msMilieu > 100 && msMilieu < 130, "the model's current rises in some milliseconds");
    const double valeur
        = e.h()
              .aiguille[e.h().aiguille.premierNonAvant(ORIGINE + std::int64_t(msMilieu * MS),
                                                       [](const EchantillonAiguille &s) { return s.instantNs; })]
              .courant1();
    const int x = int(largeurEtiquettes + (msMilieu - vue.debutMs) / vue.msParPixel);
    const int y = int(std::floor(yDe(traces[k], valeur, r)));
    QVERIFY(y > yDe(traces[k], 1, r) + 1 && y < yDe(traces[k], 0, r) - 1);
    QVERIFY2(compter(image, QRect(x - 1, y - 1, 3, 3), palette::courant) > 0,
             qPrintable(QStringLiteral("no trace at %1 ms, %2").arg(msMilieu).arg(valeur)));
}

// On a real port the currents are the model's, as the needle.
void TestChronogrammeDessin::courantsSimulesSurUnVraiPort()
{
    const QStringList simule = etiquettesTraces(true), reel = etiquettesTraces(false);
    QCOMPARE(simule.mid(4, 2), (QStringList{"courant simulé BOBINE 1", "courant simulé BOBINE 2"}));
    QCOMPARE(reel.mid(4, 2), (QStringList{"courant BOBINE 1", "courant BOBINE 2"}));
    QCOMPARE(simule.last(), QStringLiteral("aiguille simulée (°)"));
}

QTEST_MAIN(TestChronogrammeDessin)
#include "test_chronogramme_dessin.moc"
