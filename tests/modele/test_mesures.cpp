#include "modele/mesures.h"

#include <QtTest>

#include <cmath>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;

// Wave drive at 10 ms a step from 100 ms (five steps, the current cut at
// 150 ms), then half steps at 5 ms from 200 ms, the last one still held.
// Recorded from 0 to 300 ms, writes missed between 160 and 190 ms.
std::vector<PasMesure> pasDeReference()
{
    std::vector<PasMesure> pas;
    std::uint64_t n = 0;
    for (std::int64_t t = 100; t <= 140; t += 10)
        pas.push_back({++n, t * MS, (t + 10) * MS, ModePas::Entier});
    for (std::int64_t t = 200; t <= 215; t += 5)
        pas.push_back(
            {++n, t * MS, t == 215 ? std::nullopt : std::optional<std::int64_t>((t + 5) * MS), ModePas::Demi});
    return pas;
}

const Intervalle ENREGISTREMENT{0, 300 * MS};
const std::vector<Intervalle> LACUNES{{160 * MS, 190 * MS}};

// -1 in a table: no value.
std::optional<double> valeur(double v)
{
    return v < 0 ? std::nullopt : std::optional<double>(v);
}

bool proches(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return std::abs(*a - *b) <= 1e-9 * std::max(1.0, std::abs(*b));
}

QString texte(std::optional<double> v)
{
    return v ? QString::number(*v, 'g', 12) : QStringLiteral("aucune");
}

} // namespace

class TestMesures : public QObject
{
    Q_OBJECT
private slots:
    void entreCurseurs_data();
    void entreCurseurs();
    void sansPas();
    void pasSurvole_data();
    void pasSurvole();
};

void TestMesures::entreCurseurs_data()
{
    QTest::addColumn<double>("t1Ms");
    QTest::addColumn<double>("t2Ms");
    QTest::addColumn<double>("ecartMs");
    QTest::addColumn<double>("frequence");
    QTest::addColumn<double>("dureeEnregistreeMs");
    QTest::addColumn<int>("entiers");
    QTest::addColumn<int>("demi");
    QTest::addColumn<double>("pasParSeconde");
    QTest::addColumn<double>("toursParMinute");
    QTest::addColumn<bool>("hors");
    QTest::addColumn<bool>("manquees");

    // Four quarter turns in 40 ms: 100 steps/s, 1500 turns a minute.
    QTest::newRow("pas entiers, d'un pas à l'autre")
        << 100.0 << 140.0 << 40.0 << 25.0 << 40.0 << 4 << 0 << 100.0 << 1500.0 << false << false;
    QTest::newRow("ordre inversé") << 140.0 << 100.0 << 40.0 << 25.0 << 40.0 << 4 << 0 << 100.0 << 1500.0 << false
                                   << false;
    // A step on the earlier cursor started before: not counted; on the
    // later one, counted.
    QTest::newRow("entre deux pas") << 105.0 << 125.0 << 20.0 << 50.0 << 20.0 << 2 << 0 << 100.0 << 1500.0 << false
                                    << false;
    // Three eighths of a turn in 15 ms: 200 steps/s, also 1500 turns a minute.
    QTest::newRow("demi-pas") << 200.0 << 215.0 << 15.0 << (1000.0 / 15.0) << 15.0 << 0 << 3 << 200.0 << 1500.0 << false
                              << false;
    // 1/4 + 3/8 of a turn in 80 ms.
    QTest::newRow("pas entiers et demi-pas, à travers une lacune")
        << 130.0 << 210.0 << 80.0 << 12.5 << 80.0 << 1 << 3 << 50.0 << 468.75 << false << true;
    QTest::newRow("curseurs confondus") << 120.0 << 120.0 << 0.0 << -1.0 << 0.0 << 0 << 0 << -1.0 << -1.0 << false
                                        << false;
    QTest::newRow("aucun pas") << 250.0 << 290.0 << 40.0 << 25.0 << 40.0 << 0 << 0 << 0.0 << 0.0 << false << false;
    QTest::newRow("avant l'enregistrement")
        << -50.0 << -10.0 << 40.0 << 25.0 << 0.0 << 0 << 0 << -1.0 << -1.0 << true << false;
    QTest::newRow("après la fin") << 310.0 << 350.0 << 40.0 << 25.0 << 0.0 << 0 << 0 << -1.0 << -1.0 << true << false;
    // Counted and timed over the 140 ms recorded: 5 steps, 1.25 turns.
    QTest::newRow("à cheval sur le début") << -100.0 << 140.0 << 240.0 << (1000.0 / 240.0) << 140.0 << 5 << 0
                                           << (5 / 0.14) << (1.25 / (0.14 / 60)) << true << false;
    QTest::newRow("au-delà de la fin") << 400.0 << 200.0 << 200.0 << 5.0 << 100.0 << 0 << 3 << 30.0 << 225.0 << true
                                       << false;
    QTest::newRow("toute la lacune et plus")
        << 150.0 << 195.0 << 45.0 << (1000.0 / 45.0) << 45.0 << 0 << 0 << 0.0 << 0.0 << false << true;
    QTest::newRow("au bord de la lacune")
        << 190.0 << 200.0 << 10.0 << 100.0 << 10.0 << 0 << 1 << 100.0 << 750.0 << false << false;
}

void TestMesures::entreCurseurs()
{
    QFETCH(double, t1Ms);
    QFETCH(double, t2Ms);
    QFETCH(double, ecartMs);
    QFETCH(double, frequence);
    QFETCH(double, dureeEnregistreeMs);
    QFETCH(int, entiers);
    QFETCH(int, demi);
    QFETCH(double, pasParSeconde);
    QFETCH(double, toursParMinute);
    QFETCH(bool, hors);
    QFETCH(bool, manquees);
    const MesureCurseurs m = mesurerEntreCurseurs(std::llround(t1Ms * MS), std::llround(t2Ms * MS), pasDeReference(),
                                                  ENREGISTREMENT, LACUNES);
    QCOMPARE(m.ecartNs, std::llround(ecartMs * MS));
    QVERIFY2(proches(m.frequenceHz, valeur(frequence)), qPrintable(texte(m.frequenceHz)));
    QCOMPARE(m.dureeEnregistreeNs, std::llround(dureeEnregistreeMs * MS));
    QCOMPARE(int(m.pasEntiers), entiers);
    QCOMPARE(int(m.demiPas), demi);
    QCOMPARE(int(m.pas), entiers + demi);
    QVERIFY2(proches(m.pasParSeconde, valeur(pasParSeconde)), qPrintable(texte(m.pasParSeconde)));
    QVERIFY2(proches(m.toursParMinute, valeur(toursParMinute)), qPrintable(texte(m.toursParMinute)));
    QCOMPARE(m.horsEnregistrement, hors);
    QCOMPARE(m.ecrituresManquees, manquees);
}

// No step recorded at all: a rate of zero over what was recorded.
void TestMesures::sansPas()
{
    const MesureCurseurs m = mesurerEntreCurseurs(10 * MS, 60 * MS, {}, ENREGISTREMENT);
    QCOMPARE(m.pas, std::size_t(0));
    QCOMPARE(m.pasParSeconde, std::optional<double>(0.0));
    QCOMPARE(m.toursParMinute, std::optional<double>(0.0));
    QVERIFY(!m.ecrituresManquees);
}

void TestMesures::pasSurvole_data()
{
    QTest::addColumn<double>("instantMs");
    QTest::addColumn<int>("numero"); // 0: none
    QTest::addColumn<double>("dureeMs");
    QTest::addColumn<double>("cadence");

    QTest::newRow("avant le premier pas") << 99.999 << 0 << -1.0 << -1.0;
    QTest::newRow("à l'écriture du premier") << 100.0 << 1 << 10.0 << 100.0;
    QTest::newRow("juste avant le deuxième") << 109.999999 << 1 << 10.0 << 100.0;
    QTest::newRow("le cinquième") << 145.0 << 5 << 10.0 << 100.0;
    QTest::newRow("courant coupé après le cinquième") << 150.0 << 0 << -1.0 << -1.0;
    QTest::newRow("un demi-pas") << 212.0 << 8 << 5.0 << 200.0;
    QTest::newRow("le dernier, encore tenu") << 299.0 << 9 << -1.0 << -1.0;
}

void TestMesures::pasSurvole()
{
    QFETCH(double, instantMs);
    QFETCH(int, numero);
    QFETCH(double, dureeMs);
    QFETCH(double, cadence);
    const std::vector<PasMesure> pas = pasDeReference();
    const PasMesure *p = pasA(pas, std::llround(instantMs * MS));
    QCOMPARE(p ? int(p->numero) : 0, numero);
    if (!p)
        return;
    const std::optional<std::int64_t> duree = dureePasNs(*p);
    QCOMPARE(duree.has_value(), dureeMs >= 0);
    if (duree)
        QCOMPARE(*duree, std::llround(dureeMs * MS));
    QVERIFY2(proches(cadencePas(*p), valeur(cadence)), qPrintable(texte(cadencePas(*p))));
}

QTEST_GUILESS_MAIN(TestMesures)
#include "test_mesures.moc"
