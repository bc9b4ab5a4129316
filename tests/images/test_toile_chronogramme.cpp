#include "images/chronogramme.h"
#include "images/chronogramme_geometrie.h"
#include "images/images.h"
#include "images/palette.h"
#include "images/polices.h"
#include "images/toile_chronogramme.h"
#include "modele/enregistreur.h"
#include "modele/registre_executions.h"

#include <array>

#include <QPainter>
#include <QtTest>

using namespace moteur;
using namespace moteur::chronogramme;

namespace {

constexpr std::int64_t MS = 1'000'000;
constexpr std::int64_t ORIGINE = 1'000'000 * MS;
const QSize TAILLE(700, 420);

// Wave drive at `delaiMs` from `debutMs`, every step through the model,
// so that the needle lags and steps are lost.
struct Execution
{
    // `motif`: the four bytes played over and over.
    explicit Execution(std::array<std::uint8_t, 4> motif = {2, 4, 3, 12})
        : enregistreur(journal, &executions, {}, ORIGINE), pas(motif)
    {
        executions.debut(0, {motif.begin(), motif.end()});
    }

    // Writes up to `finMs` and records to it.
    void jusqua(int finMs, int delaiMs = 3)
    {
        for (; prochaineMs <= finMs; prochaineMs += delaiMs)
            journal.consigner(pas[n++ % 4], ORIGINE + prochaineMs * MS);
        enregistreur.avancerJusqua(ORIGINE + finMs * MS);
    }
    const HistoriqueChronogramme &h() const { return enregistreur.historique(); }

    JournalEcritures journal{1 << 14};
    RegistreExecutions executions; // one run, numbered
    EnregistreurChronogramme enregistreur;
    std::array<std::uint8_t, 4> pas;
    int prochaineMs = 10;
    int n = 0;
};

QImage peindre(ToileChronogramme &toile, const HistoriqueChronogramme &h, const VueTemps &vue, double ratio)
{
    QImage image(TAILLE * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    toile.peindre(p, TAILLE, ratio, h, vue, options);
    return image;
}

int pixelsDifferents(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class TestToileChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void repeintureIncrementale_data();
    void repeintureIncrementale();
    void commeLImageEntiere();
    void suiviImageParImage_data();
    void suiviImageParImage();
};

void TestToileChronogramme::initTestCase()
{
    // The program's fonts, as at start.
    installerSubstitutionsPolices();
    QGuiApplication::setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
}

void TestToileChronogramme::repeintureIncrementale_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("decalage");   // pixels the view moves between the frames
    QTest::addColumn<bool>("ecritures"); // writes come between the frames
    QTest::addColumn<bool>("effacer");   // "Effacer" between the frames
    QTest::addColumn<bool>("sautees");   // every other step a skipped phase: the steps' row flags them
    QTest::newRow("suivi") << 1.0 << 37 << true << false << false;
    QTest::newRow("suivi, écran 2x") << 2.0 << 37 << true << false << false;
    QTest::newRow("retour en arrière") << 1.0 << -300 << false << false << false;
    QTest::newRow("immobile, écritures") << 1.0 << 0 << true << false << false;
    QTest::newRow("effacé") << 1.0 << 0 << true << true << false;
    QTest::newRow("suivi, phases sautées") << 1.0 << 37 << true << false << true;
    QTest::newRow("retour en arrière, phases sautées") << 1.0 << -300 << false << false << true;
}

// A frame after the view moved and writes came, painted from the tiles
// kept, has the pixels of a frame painted whole from nothing.
void TestToileChronogramme::repeintureIncrementale()
{
    QFETCH(double, ratio);
    QFETCH(int, decalage);
    QFETCH(bool, ecritures);
    QFETCH(bool, effacer);
    QFETCH(bool, sautees);
    Execution x(sautees ? std::array<std::uint8_t, 4>{2, 3, 4, 12} : std::array<std::uint8_t, 4>{2, 4, 3, 12});
    x.jusqua(1500);
    VueTemps vue{1090.2, 0.75}; // the last write in view
    ToileChronogramme suivie;
    peindre(suivie, x.h(), vue, ratio);
    if (effacer)
        x.enregistreur.effacer();
    if (ecritures)
        x.jusqua(1530);
    vue = vue.deplacee(-decalage);
    const QImage apres = peindre(suivie, x.h(), vue, ratio);
    ToileChronogramme neuve;
    const QImage entiere = peindre(neuve, x.h(), vue, ratio);
    // Only what changed was painted again: the tiles at the last write, or
    // those the view moved onto.
    QVERIFY(neuve.tuilesPeintes() >= (TAILLE.width() - largeurEtiquettes) / ToileChronogramme::LARGEUR_TUILE);
    if (!effacer)
        QVERIFY2(suivie.tuilesPeintes() <= (decalage < 0 ? -decalage / ToileChronogramme::LARGEUR_TUILE + 2 : 2),
                 qPrintable(QString::number(suivie.tuilesPeintes())));
    QCOMPARE(pixelsDifferents(apres, entiere), 0);
}

// Apart from the axis's texts and arrowheads at the tiles' edges, the
// window's picture is the one peindreChronogramme() paints (the
// exports'): traces, lost steps, labels and scales.
void TestToileChronogramme::commeLImageEntiere()
{
    Execution x;
    x.jusqua(1500);
    const VueTemps vue = VueTemps{900.2, 0.75}.alignee();
    ToileChronogramme toile;
    const QImage tuiles = peindre(toile, x.h(), vue, 1.0);
    QImage entiere(TAILLE, QImage::Format_RGB32);
    {
        QPainter p(&entiere);
        OptionsPeinture options;
        options.origineNs = ORIGINE;
        peindreChronogramme(p, TAILLE, x.h(), vue, options);
    }
    const Disposition d = disposition(TAILLE, false);
    // Below the first row, which the axis's arrowheads touch.
    const QRect traces(0, int(d.yTraces) + 1, TAILLE.width(), int(d.hauteurTraces) - 1);
    int differents = 0;
    for (int y = traces.top(); y <= traces.bottom(); ++y)
        for (int xp = 0; xp < TAILLE.width(); ++xp)
            differents += tuiles.pixel(xp, y) != entiere.pixel(xp, y);
    QCOMPARE(differents, 0);
    // The step numbers, laid out once each, where drawText() puts them.
    int numeros = 0, encre = 0;
    for (int y = int(d.yPas); y < int(d.yAxe); ++y) {
        for (int xp = int(largeurEtiquettes); xp < TAILLE.width(); ++xp) {
            numeros += tuiles.pixel(xp, y) != entiere.pixel(xp, y);
            encre += QColor(tuiles.pixel(xp, y)) != palette::fondTraces;
        }
    }
    QVERIFY(encre > 200);
    QCOMPARE(numeros, 0);
}

// Following a run frame by frame, each tile at the last write painted
// again from there only: every frame has the pixels of one painted whole.
void TestToileChronogramme::suiviImageParImage_data()
{
    QTest::addColumn<double>("msParPixel");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("delaiMs");
    QTest::newRow("1 ms, 0,75 ms le pixel") << 0.75 << 1.0 << 1;
    QTest::newRow("1 ms, écran 2x") << 0.75 << 2.0 << 1;
    QTest::newRow("3 ms, 0,1 ms le pixel") << 0.1 << 1.0 << 3;
    QTest::newRow("1 ms, 7 ms le pixel") << 7.0 << 1.0 << 1;
    QTest::newRow("20 ms, 0,25 ms le pixel") << 0.25 << 1.0 << 20;
}

void TestToileChronogramme::suiviImageParImage()
{
    QFETCH(double, msParPixel);
    QFETCH(double, ratio);
    QFETCH(int, delaiMs);
    Execution x;
    x.jusqua(300, delaiMs);
    ToileChronogramme suivie;
    const double largeur = TAILLE.width() - largeurEtiquettes;
    int colonnes = 0, tuiles = 0;
    for (int finMs = 300; finMs <= 620; finMs += 16) {
        x.jusqua(finMs, delaiMs);
        const VueTemps vue = VueTemps{0, msParPixel}.suivant(finMs, largeur, 60);
        const QImage apres = peindre(suivie, x.h(), vue, ratio);
        colonnes += suivie.colonnesPeintes();
        tuiles += suivie.tuilesPeintes();
        ToileChronogramme neuve;
        const QImage entiere = peindre(neuve, x.h(), vue, ratio);
        QVERIFY2(pixelsDifferents(apres, entiere) == 0, qPrintable(QStringLiteral("à %1 ms").arg(finMs)));
    }
    // The tiles at the last write were painted from there only.
    QVERIFY2(colonnes < tuiles * ToileChronogramme::LARGEUR_TUILE,
             qPrintable(QStringLiteral("%1 colonnes, %2 tuiles").arg(colonnes).arg(tuiles)));
}

QTEST_MAIN(TestToileChronogramme)
#include "test_toile_chronogramme.moc"
