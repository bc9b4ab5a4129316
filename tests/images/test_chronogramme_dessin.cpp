#include "fenetres/commun.h"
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

// The diagram at a millisecond a pixel from 0 ms.
QImage peindre(const HistoriqueChronogramme &h, QSize taille, std::optional<double> curseurMs = std::nullopt,
               bool aiguilleSimulee = false)
{
    QImage image(taille, QImage::Format_RGB32);
    VueTemps vue;
    vue.debutMs = 0;
    vue.msParPixel = 1;
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    options.curseurMs = curseurMs;
    options.aiguilleSimulee = aiguilleSimulee;
    QPainter p(&image);
    peindreChronogramme(p, taille, h, vue, options);
    return image;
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
};

void TestChronogrammeDessin::initTestCase()
{
    appliquerApparence();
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
                    QVERIFY2(image.pixel(x, y) == fond,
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
    } attendus[] = {{50, 0, 0, logique},   {150, 0, 1, logique},  {250, 0, 1, logique},  {350, 0, 0, logique},
                    {150, 1, 0, logique},  {250, 1, 1, logique},  {350, 1, 1, logique},  {150, 4, 0, courant},
                    {250, 4, -1, courant}, {350, 4, 1, courant},  {250, 5, 0, courant}};
    for (const Attendu &a : attendus) {
        const QPoint p(xA(a.ms), yA(a.trace, a.valeur, taille));
        QVERIFY2(QColor(image.pixel(p)) == a.couleur,
                 qPrintable(QStringLiteral("trace %1 at %2 ms").arg(a.trace).arg(a.ms)));
    }
    // Nothing drawn past the end of the recording.
    for (std::size_t k = 0; k < 6; ++k)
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

QTEST_MAIN(TestChronogrammeDessin)
#include "test_chronogramme_dessin.moc"
