#include "modele/enregistreur.h"
#include "modele/mesures.h"

#include <QtTest>

#include <cmath>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;

// Wave drive at 10 ms a step from 100 ms (five steps, the current cut at
// 150 ms), then half steps at 5 ms from 200 ms, the last one still held.
// Recorded from 0 to 300 ms, writes missed between 160 and 190 ms.
std::vector<EvenementPas> pasDeReference()
{
    std::vector<EvenementPas> ev;
    const auto pas = [&](std::int64_t t, std::uint32_t n, ModePas mode, std::int64_t dureeMs) {
        EvenementPas e;
        e.instantNs = t * MS;
        e.genre = GenrePas::Pas;
        e.numero = n;
        e.sens = SensPas::Horaire;
        e.mode = mode;
        e.dureeNs = dureeMs * MS;
        ev.push_back(e);
    };
    const auto autre = [&](std::int64_t t, GenrePas genre) {
        EvenementPas e;
        e.instantNs = t * MS;
        e.genre = genre;
        ev.push_back(e);
    };
    std::uint32_t n = 0;
    for (std::int64_t t = 100; t <= 140; t += 10)
        pas(t, ++n, t % 20 ? ModePas::UnePhase : ModePas::DeuxPhases, 10);
    autre(150, GenrePas::AucunCourant);
    autre(195, GenrePas::MiseSousTension);
    n = 0;
    for (std::int64_t t = 200; t <= 215; t += 5)
        pas(t, ++n, ModePas::DemiPas, 5);
    return ev;
}

// The writes `(ms, byte)` of the recorded fixture.
const std::pair<int, int> ECRITURES[] = {{100, 2}, {110, 4}, {120, 3}, {130, 12}, {140, 2}, {150, 0},
                                         {200, 6}, {205, 4}, {210, 7}, {215, 4},  {220, 6}};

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
    void surLHistorique_data();
    void surLHistorique();
    void pasSurvoleDansLHistorique_data();
    void pasSurvoleDansLHistorique();
    void longueExecution();
    void survolQuiAvance();
    void rangeeQuiAvance();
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
    QTest::addColumn<int>("instant"); // of the step found, ms; 0: none

    QTest::newRow("avant le premier pas") << 99.999 << 0;
    QTest::newRow("à l'écriture du premier") << 100.0 << 100;
    QTest::newRow("juste avant le deuxième") << 109.999999 << 100;
    QTest::newRow("le cinquième") << 145.0 << 140;
    QTest::newRow("courant coupé après le cinquième") << 150.0 << 0;
    QTest::newRow("mise sous tension") << 197.0 << 0;
    QTest::newRow("un demi-pas") << 212.0 << 210;
    QTest::newRow("le dernier, encore tenu") << 299.0 << 215;
}

void TestMesures::pasSurvole()
{
    QFETCH(double, instantMs);
    QFETCH(int, instant);
    const std::vector<EvenementPas> ev = pasDeReference();
    const EvenementPas *p = pasA(ev, std::llround(instantMs * MS));
    QCOMPARE(p ? p->instantNs : 0, instant * MS);
    QVERIFY(!p || p->estPas());
}

void TestMesures::surLHistorique_data()
{
    QTest::addColumn<double>("t1Ms");
    QTest::addColumn<double>("t2Ms");
    QTest::addColumn<int>("entiers");
    QTest::addColumn<int>("demi");
    // Wave drive from 100 ms (its first field is no step), the current cut
    // at 150 ms; half steps from 200 ms with a reversal at 215 ms.
    QTest::newRow("pas entiers") << 100.0 << 140.0 << 4 << 0;
    // The reversal is no step; the step after it, in the new sense, is one.
    QTest::newRow("demi-pas et inversion") << 200.0 << 220.0 << 0 << 3;
    QTest::newRow("tout, depuis avant le début") << -10.0 << 400.0 << 4 << 3;
    QTest::newRow("curseur sur la coupure") << 150.0 << 205.0 << 0 << 1;
}

// The same measures decoding the recorded writes themselves.
void TestMesures::surLHistorique()
{
    QFETCH(double, t1Ms);
    QFETCH(double, t2Ms);
    QFETCH(int, entiers);
    QFETCH(int, demi);
    JournalEcritures journal(64);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    for (const auto &[ms, octet] : ECRITURES)
        journal.consigner(std::uint8_t(octet), ms * MS);
    e.avancerJusqua(300 * MS);
    const MesureCurseurs m = mesurerEntreCurseurs(std::llround(t1Ms * MS), std::llround(t2Ms * MS), e.historique());
    QCOMPARE(int(m.pasEntiers), entiers);
    QCOMPARE(int(m.demiPas), demi);
    QCOMPARE(m.horsEnregistrement, t1Ms < 0 || t2Ms > 300);
}

void TestMesures::pasSurvoleDansLHistorique_data()
{
    QTest::addColumn<double>("instantMs");
    QTest::addColumn<int>("numero"); // 0: no step
    QTest::addColumn<double>("dureeMs");
    QTest::newRow("mise sous tension") << 105.0 << 0 << 0.0;
    QTest::newRow("premier pas") << 115.0 << 1 << 10.0;
    QTest::newRow("quatrième") << 149.0 << 4 << 10.0;
    QTest::newRow("courant coupé") << 160.0 << 0 << 0.0;
    QTest::newRow("demi-pas, compté de nouveau") << 212.0 << 2 << 5.0;
    QTest::newRow("inversion") << 217.0 << 0 << 0.0;
    QTest::newRow("après l'inversion") << 250.0 << 3 << 5.0;
    QTest::newRow("après l'enregistrement") << 301.0 << 0 << 0.0;
}

// The step under the pointer keeps the decoder's number from the current's
// coming on, wherever the decoding of its neighbourhood starts.
void TestMesures::pasSurvoleDansLHistorique()
{
    QFETCH(double, instantMs);
    QFETCH(int, numero);
    QFETCH(double, dureeMs);
    JournalEcritures journal(64);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    for (const auto &[ms, octet] : ECRITURES)
        journal.consigner(std::uint8_t(octet), ms * MS);
    e.avancerJusqua(300 * MS);
    const std::optional<EvenementPas> p = pasA(e.historique(), std::llround(instantMs * MS));
    QCOMPARE(p ? int(p->numero) : 0, numero);
    if (p)
        QCOMPARE(p->dureeNs, std::llround(dureeMs * MS));
}

// A run longer than the decoder looks back: the steps are all counted, and
// a step too far from the current's coming on is given without a number.
void TestMesures::longueExecution()
{
    constexpr int N = int(RECUL_MAX) + 1000;
    JournalEcritures journal(std::size_t(1) << 17);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    const std::uint8_t vague[] = {2, 4, 3, 12};
    for (int k = 0; k < N; ++k)
        journal.consigner(vague[k % 4], (k + 1) * MS);
    // Then the current cut, and a new run of two steps.
    for (const auto &[ms, octet] : {std::pair{N + 1, 0}, {N + 2, 2}, {N + 3, 4}, {N + 4, 3}})
        journal.consigner(std::uint8_t(octet), std::int64_t(ms) * MS);
    e.avancerJusqua((N + 10) * MS);
    const HistoriqueChronogramme &h = e.historique();
    const MesureCurseurs m = mesurerEntreCurseurs(0, (N + 10) * MS, h);
    QCOMPARE(int(m.pasEntiers), N - 1 + 2); // the first field of each run is no step
    QCOMPARE(int(pasA(h, std::int64_t(500) * MS)->numero), 499);
    const std::optional<EvenementPas> loin = pasA(h, std::int64_t(N) * MS);
    QVERIFY(loin && loin->estPas());
    QCOMPARE(loin->numero, 0u);
    // Followed from there across the cut, the new run's steps are numbered.
    SurvolPas survol;
    QCOMPARE(survol.pasA(h, std::int64_t(N) * MS)->numero, 0u);
    QCOMPARE(survol.pasA(h, std::int64_t(N + 4) * MS)->numero, 2u);
}

// The pointer over a run being recorded, going on, back, past an
// "Effacer": the same steps as decoded afresh each time.
void TestMesures::survolQuiAvance()
{
    JournalEcritures journal(1024);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    SurvolPas survol;
    std::int64_t t = 0;
    const auto comparer = [&](std::int64_t instantMs) {
        const std::optional<EvenementPas> suivi = survol.pasA(e.historique(), instantMs * MS);
        const std::optional<EvenementPas> frais = pasA(e.historique(), instantMs * MS);
        QCOMPARE(suivi.has_value(), frais.has_value());
        if (suivi) {
            QCOMPARE(suivi->instantNs, frais->instantNs);
            QCOMPARE(suivi->numero, frais->numero);
            QCOMPARE(suivi->dureeNs, frais->dureeNs);
        }
    };
    // Three runs of wave drive, each ended by 0, recorded as they go.
    const std::uint8_t vague[] = {2, 4, 3, 12};
    for (int run = 0; run < 3; ++run) {
        for (int k = 0; k < 30; ++k) {
            journal.consigner(k == 29 ? 0 : vague[k % 4], (++t) * 10 * MS);
            e.avancerJusqua(t * 10 * MS + 5 * MS);
            comparer(t * 10 + 3);
        }
    }
    for (std::int64_t ms : {455, 5, 899, 300, 301, 302, 12})
        comparer(ms);
    // A new history, longer than where the last call stopped: decoded anew.
    e.effacer();
    for (int k = 0; k < 8; ++k) {
        journal.consigner(vague[(k + 1) % 4], (++t) * 10 * MS);
        e.avancerJusqua(t * 10 * MS + 5 * MS);
        comparer(t * 10 + 3);
    }
    const std::optional<EvenementPas> dernier = survol.pasA(e.historique(), t * 10 * MS + 3 * MS);
    QVERIFY(dernier && dernier->numero == 7);
}

// The steps' row of a view following runs as they record, going back, past
// an "Effacer": the same events as decoded afresh each time.
void TestMesures::rangeeQuiAvance()
{
    JournalEcritures journal(1024);
    EnregistreurChronogramme e(journal, nullptr, {}, 0);
    RangeePasSuivie rangee;
    std::int64_t t = 0;
    const auto comparer = [&](std::size_t debut, std::size_t fin) {
        const std::vector<EvenementPas> suivis = rangee.pasEntre(e.historique(), debut, fin);
        const std::vector<EvenementPas> frais = pasEntre(e.historique(), debut, fin);
        QCOMPARE(suivis.size(), frais.size());
        for (std::size_t k = 0; k < suivis.size(); ++k) {
            QCOMPARE(suivis[k].indice, frais[k].indice);
            QCOMPARE(suivis[k].genre, frais[k].genre);
            QCOMPARE(suivis[k].numero, frais[k].numero);
            QCOMPARE(suivis[k].dureeNs, frais[k].dureeNs);
        }
    };
    // Runs of wave drive with a skipped phase, each ended by 0.
    const std::uint8_t motif[] = {2, 4, 3, 12, 3};
    for (int run = 0; run < 3; ++run) {
        for (int k = 0; k < 30; ++k) {
            journal.consigner(k == 29 ? 0 : motif[k % 5], (++t) * 10 * MS);
            e.avancerJusqua(t * 10 * MS + 5 * MS);
            const std::size_t n = e.historique().points.taille();
            comparer(n > 12 ? n - 12 : 0, n);
        }
    }
    for (const auto &[debut, fin] : {std::pair<std::size_t, std::size_t>{40, 60}, {0, 5}, {85, 91}, {3, 90}})
        comparer(debut, fin);
    e.effacer();
    for (int k = 0; k < 8; ++k) {
        journal.consigner(motif[(k + 1) % 4], (++t) * 10 * MS);
        e.avancerJusqua(t * 10 * MS + 5 * MS);
        comparer(0, e.historique().points.taille());
    }
    const std::vector<EvenementPas> fin = rangee.pasEntre(e.historique(), 0, e.historique().points.taille());
    QVERIFY(!fin.empty() && fin.back().estPas());
    QCOMPARE(fin.back().numero, 7u);
}

QTEST_GUILESS_MAIN(TestMesures)
#include "test_mesures.moc"
