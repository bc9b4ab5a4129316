#include "commun/temps_journal.h"
#include "modele/enregistreur.h"
#include "modele/registre_executions.h"

#include <QtTest>

using namespace moteur;

namespace {

} // namespace

class TestEnregistreurChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void ecrituresEtNumerosDePas();
    void aiguilleEchantillonneeTantQuElleBouge();
    void courantsDuModele();
    void pertesMarquees();
    void lacune_data();
    void lacune();
    void effacer();
    void memoireBornee();
    void dixMinutesAUneMilliseconde();
    void resumeParBlocs_data();
    void resumeParBlocs();
};

void TestEnregistreurChronogramme::ecrituresEtNumerosDePas()
{
    JournalEcritures journal(64);
    journal.consigner(6, JournalEcritures::maintenantNs()); // on the lines before
    RegistreExecutions executions;
    EnregistreurChronogramme e(journal, &executions);
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(h.points.taille(), std::size_t(1));
    QVERIFY(h.points[0].initial());
    QCOMPARE(h.points[0].octet, std::uint8_t(6));

    const std::int64_t t0 = plusTard();
    journal.consigner(1, t0); // a toggle
    executions.debut(journal.total(), {2, 4});
    journal.consigner(2, t0 + 10 * MS);                       // step 1 of the run
    journal.consigner(4, t0 + 20 * MS, RetardPas{2, 6 * MS}); // step 2, late
    journal.consigner(0, t0 + 30 * MS);                       // its closing 0
    executions.fin(journal.total());
    journal.consigner(8, t0 + 40 * MS); // a toggle after
    QVERIFY(e.avancerJusqua(t0 + 50 * MS));

    QCOMPARE(h.points.taille(), std::size_t(6));
    const std::uint8_t octets[6] = {6, 1, 2, 4, 0, 8};
    const std::uint32_t pas[6] = {0, 0, 1, 2, 3, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        QCOMPARE(h.points[i].octet, octets[i]);
        QCOMPARE(h.points[i].pas, pas[i]);
        if (i > 0)
            QCOMPARE(h.points[i].instantNs, t0 + std::int64_t(i - 1) * 10 * MS);
    }
    // Only the late step is marked so, and its lateness kept.
    for (std::size_t i = 0; i < 6; ++i) {
        QCOMPARE(h.points[i].enRetard(), i == 3);
        QCOMPARE(h.retardDe(i) != nullptr, i == 3);
    }
    QCOMPARE(h.retards.taille(), std::size_t(1));
    QCOMPARE(h.retardDe(3)->retardNs, 6 * MS);
    QCOMPARE(h.retardDe(3)->pas, std::uint64_t(2));
    QCOMPARE(h.retardDe(3)->instantNs, t0 + 20 * MS);
    // The state in effect at any time.
    QCOMPARE(h.points[h.indiceA(t0 + 15 * MS)].octet, std::uint8_t(2));
    QCOMPARE(h.points[h.indiceA(t0 + 20 * MS)].octet, std::uint8_t(4));
    QCOMPARE(h.indiceA(h.debutNs - 1), h.points.taille());
    QCOMPARE(h.finNs, t0 + 50 * MS);
    // 4 turns the field from north to east: one more step sent.
    QCOMPARE(h.points[3].envoyes, h.points[2].envoyes + 1);
    QCOMPARE(e.ecrituresPerdues(), std::uint64_t(0));
}

void TestEnregistreurChronogramme::aiguilleEchantillonneeTantQuElleBouge()
{
    JournalEcritures journal(64);
    EnregistreurChronogramme e(journal);
    const std::int64_t t0 = plusTard();
    journal.consigner(4, t0); // east: the needle swings a quarter turn
    e.avancerJusqua(t0 + 100 * MS);
    const auto &a = e.historique().aiguille;
    QVERIFY(a.taille() >= 45);
    for (std::size_t i = 1; i < a.taille(); ++i)
        QCOMPARE(a[i].instantNs - a[i - 1].instantNs, EnregistreurChronogramme::PERIODE_AIGUILLE_NS);
    QVERIFY(a.dernier().angle > 45.0f);

    // Left to settle; once at rest, an hour more adds no sample.
    e.avancerJusqua(t0 + 5000 * MS);
    QVERIFY(e.auRepos());
    const std::size_t n = a.taille();
    QVERIFY(!e.avancerJusqua(t0 + 3'600'000 * MS));
    QCOMPARE(a.taille(), n);
    QCOMPARE(e.historique().finNs, t0 + 3'600'000 * MS);
    QVERIFY(std::abs(e.historique().aiguilleA(t0 + 3'000'000 * MS) - 90.0f) < 3.0f);
}

// The currents as the model has them: in each needle sample, rising as
// 1 - e^(-t/tau) from the write (to within the model's 1 ms step, on
// either side: a byte acts from the step the write falls in), and at
// each write the value reached by the end of its hold; the field of a write
// is the one its lines ask for, not the one the currents still make.
void TestEnregistreurChronogramme::courantsDuModele()
{
    JournalEcritures journal(64);
    EnregistreurChronogramme e(journal);
    ParametresBanc p;
    p.constanteTemps = 0.010;
    p.collageRelais = p.retombeeRelais = 0.0;
    QVERIFY(e.reglerBanc(p));
    const std::int64_t t0 = plusTard();
    journal.consigner(2, t0);
    journal.consigner(4, t0 + 100 * MS);
    e.avancerJusqua(t0 + 103 * MS);

    const auto monte = [](std::int64_t ns) { return ns <= 0 ? 0.0 : 1.0 - std::exp(-double(ns) / 1e9 / 0.010); };
    const HistoriqueChronogramme &h = e.historique();
    std::size_t vus = 0;
    for (std::size_t i = 0; i < h.aiguille.taille(); ++i) {
        const EchantillonAiguille &s = h.aiguille[i];
        if (s.instantNs <= t0 || s.instantNs >= t0 + 100 * MS)
            continue;
        ++vus;
        const std::int64_t depuis = s.instantNs - t0;
        QVERIFY2(s.courant1() >= monte(depuis - MS) - 1e-4 && s.courant1() <= monte(depuis + MS) + 1e-4,
                 qPrintable(QStringLiteral("%1 à %2 ns").arg(s.courant1()).arg(depuis)));
        QCOMPARE(s.courant2(), 0.0);
    }
    QVERIFY(vus >= 45);
    QCOMPARE(h.points.taille(), std::size_t(3));
    // 2 held 100 ms: BOBINE 1 full; 4 held 3 ms so far.
    QCOMPARE(h.points[1].centiemes1, std::int8_t(100));
    QCOMPARE(h.points[1].centiemes2, std::int8_t(0));
    QVERIFY(h.points[2].courant2() >= monte(2 * MS) - 0.01 && h.points[2].courant2() <= monte(4 * MS) + 0.01);
    QVERIFY(std::abs(h.points[2].champ - 90.0f) < 2.0f);

    e.avancerJusqua(t0 + 400 * MS);
    QCOMPARE(h.points[2].centiemes1, std::int8_t(0));
    QCOMPARE(h.points[2].centiemes2, std::int8_t(100));

    // Refused constants change nothing.
    p.constanteTemps = -1.0;
    QVERIFY(!e.reglerBanc(p));
    QCOMPARE(e.modele().parametres().constanteTemps, 0.010);
}

void TestEnregistreurChronogramme::pertesMarquees()
{
    JournalEcritures journal(256);
    EnregistreurChronogramme e(journal);
    const std::int64_t t0 = plusTard();
    std::int64_t t = t0;
    // Wave drive at 30 ms a step: too fast, steps are lost.
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (std::uint8_t octet : {2, 4, 3, 12}) {
            journal.consigner(octet, t);
            t += 30 * MS;
        }
    }
    journal.consigner(0, t);
    e.avancerJusqua(t + 1000 * MS);
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(std::uint64_t(h.pertes.taille()), e.compteur().perdus());
    QVERIFY(h.pertes.taille() > 0);
    for (std::size_t i = 0; i < h.pertes.taille(); ++i)
        QVERIFY(h.pertes[i] >= t0 && h.pertes[i] <= t);
    QCOMPARE(h.points.dernier().envoyes, std::uint32_t(e.compteur().envoyes()));
}

// Writes lost from the ring and writes skipped past a frame's budget leave
// the same mark: the first write after them says a gap came before it.
void TestEnregistreurChronogramme::lacune_data()
{
    QTest::addColumn<int>("capacite");
    QTest::addColumn<quint64>("budget");
    QTest::newRow("perdues de l'anneau") << 16 << quint64(BudgetLecture::SANS_LIMITE);
    QTest::newRow("sautées au-delà du budget") << 1024 << quint64(16);
}

void TestEnregistreurChronogramme::lacune()
{
    QFETCH(int, capacite);
    QFETCH(quint64, budget);
    JournalEcritures journal(static_cast<std::size_t>(capacite));
    EnregistreurChronogramme e(journal);
    const std::int64_t t0 = plusTard();
    for (int i = 0; i < 40; ++i)
        journal.consigner(std::uint8_t(i & 15), t0 + i * MS);
    e.avancerJusqua(t0 + 50 * MS, {budget});
    QCOMPARE(e.ecrituresPerdues(), std::uint64_t(24));
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(h.points.taille(), std::size_t(17));
    QVERIFY(h.points[1].apresLacune());
    QCOMPARE(h.points[1].octet, std::uint8_t(24 & 15));
    QVERIFY(!h.points[2].apresLacune());
    // From the byte on the lines at the start to write 24.
    QCOMPARE(h.lacunes.taille(), std::size_t(1));
    QCOMPARE(h.lacunes[0].manquees, std::uint64_t(24));
    QCOMPARE(h.lacunes[0].debutNs, h.points[0].instantNs);
    QCOMPARE(h.lacunes[0].finNs, t0 + 24 * MS);

    // Another 40: 24 more missed, between writes 39 and 64.
    for (int i = 40; i < 80; ++i)
        journal.consigner(std::uint8_t(i & 15), t0 + i * MS);
    e.avancerJusqua(t0 + 90 * MS, {budget});
    QCOMPARE(h.lacunes.taille(), std::size_t(2));
    QCOMPARE(h.lacunes[1].manquees, std::uint64_t(24));
    QCOMPARE(h.lacunes[1].debutNs, t0 + 39 * MS);
    QCOMPARE(h.lacunes[1].finNs, t0 + 64 * MS);
    // Inside a gap, and on the writes round it (read, so not in it).
    QCOMPARE(h.lacuneA(t0 + 50 * MS), std::size_t(1));
    QCOMPARE(h.lacuneA(t0 + 10 * MS), std::size_t(0));
    QCOMPARE(h.lacuneA(t0 + 39 * MS), h.lacunes.taille());
    QCOMPARE(h.lacuneA(t0 + 64 * MS), h.lacunes.taille());
    QCOMPARE(h.lacuneA(t0 + 30 * MS), h.lacunes.taille());
}

void TestEnregistreurChronogramme::effacer()
{
    JournalEcritures journal(64);
    EnregistreurChronogramme e(journal);
    const std::int64_t t0 = plusTard();
    journal.consigner(4, t0);
    journal.consigner(6, t0 + 5 * MS, RetardPas{2, 3 * MS});
    e.avancerJusqua(t0 + 10 * MS);
    QVERIFY(e.compteur().envoyes() > 0);
    QCOMPARE(e.historique().retards.taille(), std::size_t(1));
    e.effacer();
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(h.points.taille(), std::size_t(1));
    QVERIFY(h.points[0].initial());
    QCOMPARE(h.points[0].octet, std::uint8_t(6)); // the lines keep their byte
    QCOMPARE(h.debutNs, t0 + 10 * MS);
    QCOMPARE(h.aiguille.taille(), std::size_t(0));
    QCOMPARE(h.lacunes.taille(), std::size_t(0));
    QCOMPARE(h.retards.taille(), std::size_t(0));
    QCOMPARE(e.compteur().envoyes(), std::uint64_t(0));
}

void TestEnregistreurChronogramme::memoireBornee()
{
    JournalEcritures journal(1024);
    CapacitesHistorique c;
    c.points = 10;
    c.aiguille = 7;
    c.pertes = 3;
    EnregistreurChronogramme e(journal, nullptr, c);
    const std::int64_t t0 = plusTard();
    // Wave drive at 3 ms a step: far too fast, steps are lost all along.
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    for (int i = 0; i < 500; ++i)
        journal.consigner(pas[i % 4], t0 + i * 3 * MS);
    e.avancerJusqua(t0 + 2000 * MS);
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(h.points.taille(), std::size_t(10));
    QCOMPARE(h.points.oublies(), std::uint64_t(491));
    QCOMPARE(h.points.dernier().octet, std::uint8_t(12));
    QCOMPARE(h.aiguille.taille(), std::size_t(7));
    QCOMPARE(h.pertes.taille(), std::size_t(3));
    // Oldest first, in time order.
    for (std::size_t i = 1; i < h.points.taille(); ++i)
        QVERIFY(h.points[i].instantNs > h.points[i - 1].instantNs);
    QVERIFY(h.points.octetsReserves() <= 10 * sizeof(PointChronogramme));
}

void TestEnregistreurChronogramme::dixMinutesAUneMilliseconde()
{
    // The README's bound holds the whole of a 10-minute run of 1 ms steps.
    const CapacitesHistorique c;
    QVERIFY(c.octetsMax() <= std::size_t(41) * 1024 * 1024);
    QVERIFY(c.points >= std::size_t(10 * 60 * 1000));

    JournalEcritures journal;
    EnregistreurChronogramme e(journal);
    const std::int64_t t0 = plusTard();
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    const int n = 10 * 60 * 1000;
    for (int i = 0; i < n; ++i) {
        journal.consigner(pas[i % 4], t0 + std::int64_t(i) * MS);
        if (i % 100'000 == 99'999)
            e.avancerJusqua(t0 + std::int64_t(i) * MS);
    }
    e.avancerJusqua(t0 + std::int64_t(n) * MS);
    const HistoriqueChronogramme &h = e.historique();
    QCOMPARE(h.points.taille(), std::size_t(n) + 1);
    QCOMPARE(e.ecrituresPerdues(), std::uint64_t(0));
    const std::size_t octets = h.points.octetsReserves() + h.aiguille.octetsReserves() + h.pertes.octetsReserves()
                               + h.lacunes.octetsReserves() + h.retards.octetsReserves();
    QVERIFY(octets <= c.octetsMax());
}

void TestEnregistreurChronogramme::resumeParBlocs_data()
{
    QTest::addColumn<int>("capacite");
    QTest::addColumn<int>("ecritures");
    QTest::addColumn<int>("directes"); // added to `points` directly, after the others
    QTest::newRow("moins d'un bloc") << 200 << 50 << 0;
    QTest::newRow("quelques blocs") << 1000 << 700 << 0;
    QTest::newRow("anneau tourné") << 200 << 1037 << 0;
    QTest::newRow("anneau tourné, blocs alignés") << 256 << 1024 << 0;
    QTest::newRow("ajouts directs : un à un") << 1000 << 300 << 5;
}

// What a stretch of writes took, found by blocks, is what reading each
// write finds, wherever the stretch starts and ends and however often the
// ring went round.
void TestEnregistreurChronogramme::resumeParBlocs()
{
    QFETCH(int, capacite);
    QFETCH(int, ecritures);
    QFETCH(int, directes);
    CapacitesHistorique c;
    c.points = std::size_t(capacite);
    HistoriqueChronogramme h(c);
    // Filled twice, so that vider() starts the blocks again.
    for (int tour = 0; tour < 2; ++tour) {
        h.vider();
        std::uint32_t graine = 12345u + std::uint32_t(tour);
        const auto hasard = [&graine] { return (graine = graine * 1664525u + 1013904223u) >> 8; };
        for (int k = 0; k < ecritures + directes; ++k) {
            PointChronogramme p;
            p.instantNs = k;
            p.octet = std::uint8_t(hasard() % 256);
            p.champ = float(hasard() % 36000) / 100.0f;
            p.aiguille = float(hasard() % 36000) / 100.0f;
            if (k < ecritures)
                h.ajouterPoint(p);
            else
                h.points.ajouter(p);
        }
    }
    const std::size_t n = h.points.taille();
    for (std::size_t i = 0; i <= n; i += 7) {
        for (std::size_t j = i; j <= n; j += 13) {
            std::uint16_t valeurs = 0;
            float champMin = 1e9f, champMax = -1e9f, aiguilleMin = 1e9f, aiguilleMax = -1e9f;
            for (std::size_t k = i; k < j; ++k) {
                const PointChronogramme &p = h.points[k];
                valeurs |= std::uint16_t(1u << (p.octet & 15));
                champMin = std::min(champMin, p.champ);
                champMax = std::max(champMax, p.champ);
                aiguilleMin = std::min(aiguilleMin, p.aiguille);
                aiguilleMax = std::max(aiguilleMax, p.aiguille);
            }
            const ResumePoints r = h.resume(i, j);
            QCOMPARE(r.valeurs, valeurs);
            QCOMPARE(r.vide(), i == j);
            if (i < j) {
                QCOMPARE(r.champMin, champMin);
                QCOMPARE(r.champMax, champMax);
                QCOMPARE(r.aiguilleMin, aiguilleMin);
                QCOMPARE(r.aiguilleMax, aiguilleMax);
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestEnregistreurChronogramme)
#include "test_enregistreur_chronogramme.moc"
