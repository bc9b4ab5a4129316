/*
 * Qt Test cases for the speed sweep model, run with no GUI. A BalayageVitesse holds the step
 * sequence, the long and short periods, the point count, threads, ramp and model parameters.
 * balayerVitesse returns one PointVitesse per period, both at rest and with a ramp, plus both
 * curves' limits, resonance bands, an error text and a cancel flag. Single runs through
 * essayerVitesse are the reference that sweep points are matched against. Further checks cover the
 * periods, steps per turn, limit and band finding, bad input, cancellation, progress and CSV
 * output.
 */
#include "modele/balayage_vitesse.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using namespace moteur;

// Registered so that QTest columns and QFETCH can carry these vectors.
Q_DECLARE_METATYPE(std::vector<std::uint64_t>)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

// Builds a sweep over `points` periods from `longue` to `courte` on two threads. Cycles, ramp and
// model parameters keep their defaults.
BalayageVitesse balayage(ModePas mode, double longue, double courte, int points)
{
    BalayageVitesse b;
    b.sequence = sequenceDuMode(mode);
    b.periodeLongue = longue;
    b.periodeCourte = courte;
    b.points = points;
    b.fils = 2;
    return b;
}

// Returns the loss count of one run at the given period. QVERIFY returns from its function on
// failure, so it sits in a void lambda: the failure is recorded and the count is still returned.
std::uint64_t pertes(const BalayageVitesse &b, double periode, bool avecRampe)
{
    const BilanEssai bilan = essayerVitesse(b.essai(periode, avecRampe));
    [&] { QVERIFY(bilan.erreur.empty()); }();
    return bilan.perdus;
}

} // namespace

class TestBalayageVitesse : public QObject
{
    Q_OBJECT
private slots:
    void periodes();
    void pasParTourDesSequences_data();
    void pasParTourDesSequences();
    void limiteEtBandes_data();
    void limiteEtBandes();
    void courbeCommeLesEssais_data();
    void courbeCommeLesEssais();
    void limitesOuLesEssaisPerdentLeurPremierPas_data();
    void limitesOuLesEssaisPerdentLeurPremierPas();
    void resonanceQueLaRampeTraverse();
    void mauvaisesValeurs_data();
    void mauvaisesValeurs();
    void annulation();
    void avancementCroissant();
    void csv();
};

void TestBalayageVitesse::periodes()
{
    // 60 periods from 200 to 5 ms, with both ends included.
    const std::vector<double> p = periodesLogarithmiques(0.200, 0.005, 60);
    QCOMPARE(p.size(), std::size_t(60));
    QCOMPARE(p.front(), 0.200);
    QCOMPARE(p.back(), 0.005);
    // The same ratio between each two: a logarithmic scale.
    const double rapport = std::pow(0.005 / 0.200, 1.0 / 59.0);
    for (std::size_t i = 1; i < p.size(); ++i)
        QVERIFY(std::abs(p[i] / p[i - 1] - rapport) < 1e-12);
    // One point yields only the long period, and zero points yield an empty list.
    QCOMPARE(periodesLogarithmiques(0.1, 0.01, 1), std::vector<double>{0.1});
    QVERIFY(periodesLogarithmiques(0.1, 0.01, 0).empty());
}

void TestBalayageVitesse::pasParTourDesSequences_data()
{
    QTest::addColumn<std::vector<std::uint8_t>>("sequence");
    QTest::addColumn<double>("attendu");
    // Steps per turn are 4 in either full-step mode and 8 in half steps. The one-phase sequence
    // run backwards also gives 4. A sequence that goes back and forth, or holds one step, gives 0.
    QTest::newRow("une phase") << sequenceDuMode(ModePas::UnePhase) << 4.0;
    QTest::newRow("deux phases") << sequenceDuMode(ModePas::DeuxPhases) << 4.0;
    QTest::newRow("demi-pas") << sequenceDuMode(ModePas::DemiPas) << 8.0;
    QTest::newRow("une phase à l'envers") << std::vector<std::uint8_t>{12, 3, 4, 2} << 4.0;
    QTest::newRow("aller-retour") << std::vector<std::uint8_t>{2, 4, 2, 4} << 0.0;
    QTest::newRow("un seul pas") << std::vector<std::uint8_t>{2} << 0.0;
}

void TestBalayageVitesse::pasParTourDesSequences()
{
    QFETCH(std::vector<std::uint8_t>, sequence);
    QFETCH(double, attendu);
    QVERIFY(std::abs(pasParTour(sequence) - attendu) < 1e-9);
}

// Losses per point, slowest first.
void TestBalayageVitesse::limiteEtBandes_data()
{
    QTest::addColumn<std::vector<std::uint64_t>>("perdus");
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("auDela");
    QTest::addColumn<QList<int>>("bandes"); // début, fin, …

    // Going by the rows, the limit is the last lossless point after which every point loses. It is
    // −1 when there are no points or the last point loses, so {0, 0, 1, 4} gives 1. auDela is set
    // when the last point is lossless, so {0, 0, 0} gives 2, beyond the range.
    QTest::newRow("aucun point") << std::vector<std::uint64_t>{} << -1 << false << QList<int>{};
    QTest::newRow("aucune perte") << std::vector<std::uint64_t>{0, 0, 0} << 2 << true << QList<int>{};
    QTest::newRow("toutes perdues") << std::vector<std::uint64_t>{3, 1} << -1 << false << QList<int>{};
    QTest::newRow("pertes aux cadences rapides")
        << std::vector<std::uint64_t>{0, 0, 1, 4} << 1 << false << QList<int>{};
    // A band is a run of losing points before the limit with a lossless point on each side. In {0,
    // 2, 5, 0, 0, 7} that is indices 1 to 2, with the limit at 4.
    QTest::newRow("une bande") << std::vector<std::uint64_t>{0, 2, 5, 0, 0, 7} << 4 << false << QList<int>{1, 2};
    QTest::newRow("deux bandes") << std::vector<std::uint64_t>{0, 1, 0, 1, 0, 1} << 4 << false
                                 << QList<int>{1, 1, 3, 3};
    // The loss at index 0 has no lossless point before it, so only index 2 forms a band.
    QTest::newRow("la plage commence dans une bande")
        << std::vector<std::uint64_t>{1, 0, 2, 0, 3} << 3 << false << QList<int>{2, 2};
    QTest::newRow("pertes isolées puis limite") << std::vector<std::uint64_t>{0, 1, 0} << 2 << true << QList<int>{1, 1};
}

void TestBalayageVitesse::limiteEtBandes()
{
    QFETCH(std::vector<std::uint64_t>, perdus);
    QFETCH(int, limite);
    QFETCH(bool, auDela);
    QFETCH(QList<int>, bandes);
    const LimiteCourbe l = limitePertes(perdus);
    QCOMPARE(l.indice, limite);
    QCOMPARE(l.auDela, auDela);
    QList<int> trouvees;
    for (const BandePertes &b : bandesPertes(perdus, l))
        trouvees << b.debut << b.fin;
    QCOMPARE(trouvees, bandes);
}

void TestBalayageVitesse::courbeCommeLesEssais_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fils");
    QTest::newRow("une phase, un fil") << int(ModePas::UnePhase) << 1;
    QTest::newRow("deux phases, deux fils") << int(ModePas::DeuxPhases) << 2;
    QTest::newRow("demi-pas, trois fils") << int(ModePas::DemiPas) << 3;
}

// Each point of both curves is the single run of the model at its period,
// whatever thread made it.
void TestBalayageVitesse::courbeCommeLesEssais()
{
    QFETCH(int, mode);
    QFETCH(int, fils);
    // 14 periods from 120 to 12 ms, with a ramp starting at 80 ms over 16 steps. The thread count
    // comes from the row.
    BalayageVitesse b = balayage(ModePas(mode), 0.120, 0.012, 14);
    b.fils = fils;
    b.rampe = {0.080, 16};
    const ResultatBalayage r = balayerVitesse(b);
    QVERIFY(r.erreur.empty());
    QVERIFY(!r.annule);
    const std::vector<double> periodes = periodesLogarithmiques(0.120, 0.012, 14);
    QCOMPARE(r.points.size(), periodes.size());
    bool perte = false;
    for (std::size_t i = 0; i < periodes.size(); ++i) {
        const PointVitesse &p = r.points[i];
        QCOMPARE(p.periode, periodes[i]);
        // Each point is run again alone, at rest and with the ramp. Equal counts sent, made and
        // lost show that the sweep's points do not depend on how the work was split among threads.
        for (bool avecRampe : {false, true}) {
            const BilanEssai seul = essayerVitesse(b.essai(periodes[i], avecRampe));
            const BilanEssai &point = avecRampe ? p.rampe : p.repos;
            QCOMPARE(point.envoyes, seul.envoyes);
            QCOMPARE(point.effectues, seul.effectues);
            QCOMPARE(point.perdus, seul.perdus);
            perte = perte || seul.perdus > 0;
        }
    }
    // The range reaches rates that lose steps: the comparison means something.
    QVERIFY(perte);
}

void TestBalayageVitesse::limitesOuLesEssaisPerdentLeurPremierPas_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("une phase") << int(ModePas::UnePhase);
    QTest::newRow("deux phases") << int(ModePas::DeuxPhases);
    QTest::newRow("demi-pas") << int(ModePas::DemiPas);
}

// The marked limits are where single runs, going faster, lose their first
// step: none lost there, some at every faster period of the range.
void TestBalayageVitesse::limitesOuLesEssaisPerdentLeurPremierPas()
{
    QFETCH(int, mode);
    // 40 periods from 200 to 5 ms, with a ramp from 150 ms over 30 steps and default model
    // parameters.
    BalayageVitesse b = balayage(ModePas(mode), 0.200, 0.005, 40);
    b.rampe = {0.150, 30};
    const ResultatBalayage r = balayerVitesse(b);
    QVERIFY(r.erreur.empty());
    const std::vector<double> periodes = periodesLogarithmiques(0.200, 0.005, 40);
    for (bool avecRampe : {false, true}) {
        const LimiteCourbe l = avecRampe ? r.limiteRampe : r.limiteRepos;
        // The limit is neither the first point nor beyond the range, so faster periods follow it
        // within the range.
        QVERIFY(l.indice > 0);
        QVERIFY(!l.auDela);
        // The check runs against fresh single runs, not against the sweep's own points.
        QCOMPARE(pertes(b, periodes[std::size_t(l.indice)], avecRampe), std::uint64_t(0));
        for (std::size_t i = std::size_t(l.indice) + 1; i < periodes.size(); ++i)
            QVERIFY2(pertes(b, periodes[i], avecRampe) > 0, qPrintable(QString::number(periodes[i])));
    }
    // Ideal constants: no resonance band, and the ramp reaches at least as far.
    QVERIFY(r.resonances.empty());
    QVERIFY(r.limiteRampe.indice >= r.limiteRepos.indice);
}

// Light damping: from rest a band of slow rates loses steps, between rates
// that lose none; a ramp from slower than the band goes through it and
// beyond the limit from rest.
void TestBalayageVitesse::resonanceQueLaRampeTraverse()
{
    // 36 periods from 600 to 20 ms in one phase, with damping set to 4. The ramp starts at the
    // longest period and runs over 12 steps.
    BalayageVitesse b = balayage(ModePas::UnePhase, 0.600, 0.020, 36);
    b.parametres.amortissement = 4.0;
    b.rampe = {0.600, 12};
    const ResultatBalayage r = balayerVitesse(b);
    QVERIFY(r.erreur.empty());
    QCOMPARE(r.resonances.size(), std::size_t(1));
    const BandePertes bande = r.resonances.front();
    // Around the needle's natural period in one coil's field (about 300 ms
    // a step here), slower than the limit.
    const double lente = r.points[std::size_t(bande.debut)].periode;
    const double rapide = r.points[std::size_t(bande.fin)].periode;
    QVERIFY2(lente <= 0.400 && rapide >= 0.200, qPrintable(QStringLiteral("%1 à %2 s").arg(lente).arg(rapide)));
    QVERIFY(bande.fin < r.limiteRepos.indice);
    // debut − 1 and fin + 1 are valid indices, because a band has a lossless point on each side,
    // as the band rows of limiteEtBandes require.
    QVERIFY(r.points[std::size_t(bande.debut - 1)].repos.perdus == 0);
    QVERIFY(r.points[std::size_t(bande.fin + 1)].repos.perdus == 0);
    for (int i = bande.debut; i <= bande.fin; ++i)
        QVERIFY(r.points[std::size_t(i)].repos.perdus > 0);
    // The ramp starts slower than the band and, crossing its rates without
    // a loss, holds rates faster than any reached from rest.
    QVERIFY(b.rampe.periodeDepart > lente);
    // The ramp limit sits at a faster period than the rest limit. At that period the ramp run
    // loses nothing while the run from rest loses steps.
    QVERIFY(r.limiteRampe.indice > r.limiteRepos.indice);
    QCOMPARE(r.points[std::size_t(r.limiteRampe.indice)].rampe.perdus, std::uint64_t(0));
    QVERIFY(r.points[std::size_t(r.limiteRampe.indice)].repos.perdus > 0);
}

void TestBalayageVitesse::mauvaisesValeurs_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("message");
    // Each row spoils one field of an otherwise valid sweep, and the message must appear in the
    // error as a case-insensitive substring. The rows refuse 1 or 1001 points, periods of 0, NaN
    // or 11 s, a short period of 0.3 s above the long 0.2 s, zero cycles, a negative ramp step
    // count, a zero ramp start, an empty sequence and negative damping.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("un point") << "points" << 1.0 << "nombre de points";
    QTest::newRow("trop de points") << "points" << 1001.0 << "nombre de points";
    QTest::newRow("courte nulle") << "courte" << 0.0 << "comprises entre 0";
    QTest::newRow("longue non finie") << "longue" << nan << "comprises entre 0";
    QTest::newRow("longue au-delà de 10 s") << "longue" << 11.0 << "comprises entre 0";
    QTest::newRow("courte au-dessus de la longue") << "courte" << 0.3 << "plus courte";
    QTest::newRow("aucun cycle") << "cycles" << 0.0 << "cycles";
    QTest::newRow("rampe négative") << "rampe" << -1.0 << "rampe";
    QTest::newRow("départ de rampe nul") << "depart" << 0.0 << "départ de la rampe";
    QTest::newRow("séquence vide") << "sequence" << 0.0 << "aucun pas";
    QTest::newRow("amortissement négatif") << "amortissement" << -1.0 << "amortissement";
}

void TestBalayageVitesse::mauvaisesValeurs()
{
    QFETCH(QString, champ);
    QFETCH(double, valeur);
    QFETCH(QString, message);
    BalayageVitesse b = balayage(ModePas::UnePhase, 0.200, 0.005, 10);
    // The field is chosen by name; the sequence row ignores the value and empties the sequence.
    if (champ == QLatin1String("points"))
        b.points = int(valeur);
    else if (champ == QLatin1String("courte"))
        b.periodeCourte = valeur;
    else if (champ == QLatin1String("longue"))
        b.periodeLongue = valeur;
    else if (champ == QLatin1String("cycles"))
        b.cycles = int(valeur);
    else if (champ == QLatin1String("rampe"))
        b.rampe.pas = int(valeur);
    else if (champ == QLatin1String("depart"))
        b.rampe.periodeDepart = valeur;
    else if (champ == QLatin1String("sequence"))
        b.sequence.clear();
    else if (champ == QLatin1String("amortissement"))
        b.parametres.amortissement = valeur;
    const QString erreur = QString::fromStdString(b.erreur());
    QVERIFY2(erreur.contains(message, Qt::CaseInsensitive), qPrintable(erreur));
    // The sweep refuses the same input with the same text and computes no point.
    const ResultatBalayage r = balayerVitesse(b);
    QCOMPARE(QString::fromStdString(r.erreur), erreur);
    QVERIFY(r.points.empty());
}

void TestBalayageVitesse::annulation()
{
    // The flag is passed by address to Avancement, whose callback receives each progress report.
    std::atomic<bool> annule{false};
    int rapports = 0;
    // Cancelled after the third run: the threads stop, nothing is kept.
    const Avancement avancement(&annule, [&](double) {
        // The third report sets the flag.
        if (++rapports == 3)
            annule = true;
    });
    const ResultatBalayage r = balayerVitesse(balayage(ModePas::DemiPas, 0.200, 0.005, 60), avancement);
    QVERIFY(r.annule);
    QVERIFY(r.points.empty());
    QVERIFY(r.erreur.empty());
    // Each thread ends the run it has in hand, no more.
    QVERIFY(rapports <= 4);
}

void TestBalayageVitesse::avancementCroissant()
{
    std::vector<double> parts;
    // A null flag leaves the sweep with no way to be cancelled. 8 points, each run at rest and
    // with the ramp, give 16 reports that never decrease and end at 1.
    const Avancement avancement(nullptr, [&](double part) { parts.push_back(part); });
    balayerVitesse(balayage(ModePas::UnePhase, 0.100, 0.010, 8), avancement);
    QCOMPARE(parts.size(), std::size_t(16));
    QVERIFY(std::is_sorted(parts.begin(), parts.end()));
    QCOMPARE(parts.back(), 1.0);
}

void TestBalayageVitesse::csv()
{
    // Two periods in half steps, 125 and 10 ms.
    BalayageVitesse b = balayage(ModePas::DemiPas, 0.125, 0.010, 2);
    const ResultatBalayage r = balayerVitesse(b);
    // ';' separates fields and ',' marks decimals. Each line ends in CRLF, so splitting leaves an
    // empty last piece.
    const QStringList lignes = QString::fromStdString(texteCsvVitesse(r, {';', ','})).split(QStringLiteral("\r\n"));
    QCOMPARE(lignes.size(), 4); // header, two points, the last line's end
    QCOMPARE(lignes[0], QStringLiteral("période (ms);cadence (pas/s);vitesse (tr/min);pas envoyés (repos);"
                                       "pas effectués (repos);pas perdus (repos);pas envoyés (rampe);"
                                       "pas effectués (rampe);pas perdus (rampe)"));
    // 8 steps a second in half steps: one turn a second.
    const QStringList lente = lignes[1].split(QLatin1Char(';'));
    // At 125 ms a step, 1000 / 125 = 8 steps/s, and 8 half steps make a turn, so 60 turns a
    // minute. The three columns carry 3, 3 and 2 decimals.
    QCOMPARE(lente.mid(0, 3), (QStringList{"125,000", "8,000", "60,00"}));
    const PointVitesse &p = r.points.front();
    QCOMPARE(lente.mid(3), (QStringList{QString::number(p.repos.envoyes), QString::number(p.repos.effectues),
                                        QString::number(p.repos.perdus), QString::number(p.rampe.envoyes),
                                        QString::number(p.rampe.effectues), QString::number(p.rampe.perdus)}));
    // The first move from the earth's north is not a step.
    QCOMPARE(p.repos.envoyes, std::uint64_t(5 * 8));
    // The ramp's 20 steps fill three more cycles.
    QCOMPARE(p.rampe.envoyes, std::uint64_t(8 * 8));
    // At 10 ms a step: 100 steps/s, then 100 / 8 = 12.5 turns/s, which is 750 turns a minute.
    QCOMPARE(lignes[2].section(QLatin1Char(';'), 0, 2), QStringLiteral("10,000;100,000;750,00"));
    QVERIFY(lignes[3].isEmpty());

    // Commas between fields and decimal commas, as a French session writes
    // it: the decimals are quoted, so each row keeps its nine columns.
    const QStringList francais = QString::fromStdString(texteCsvVitesse(r, {',', ','})).split(QStringLiteral("\r\n"));
    // The step counts are whole numbers and stay unquoted, as the 40 shows.
    QVERIFY(francais[1].startsWith(QStringLiteral("\"125,000\",\"8,000\",\"60,00\",40,")));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(QString(francais[i]).remove(QRegularExpression(QStringLiteral("\"[^\"]*\""))).count(QLatin1Char(',')),
                 8);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBalayageVitesse)
#include "test_balayage_vitesse.moc"
