#include "modele/sequence.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace moteur;
using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

namespace {

// Records every write ("5", or "5!" when it fails) and every wait ("t3" for
// the wait before write 3) in one journal, in the order they happen.
struct Journal
{
    std::mutex verrou;
    QStringList entrees;
    QList<qint64> delais;

    void ajouter(const QString &e)
    {
        std::lock_guard<std::mutex> garde(verrou);
        entrees << e;
    }
    QStringList copie()
    {
        std::lock_guard<std::mutex> garde(verrou);
        return entrees;
    }
};

// A clock that never sleeps: a wait moves its time on to the deadline, later
// by the stall planned for that wait (a loaded machine, kill -STOP). It can
// play a stop request during one wait, and notes each wait in `journal`
// ("t3" for the third).
class CadenceEssai : public Cadence
{
public:
    explicit CadenceEssai(Journal *journal = nullptr, std::uint64_t arretPendant = 0)
        : journal_(journal), arretPendant_(arretPendant)
    {
    }
    Horloge::time_point maintenant() override { return instant; }
    bool attendreJusqua(Horloge::time_point echeance, ArretSequence &arret) override
    {
        ++attentes_;
        if (journal_) {
            journal_->ajouter(QStringLiteral("t%1").arg(attentes_));
            journal_->delais << std::chrono::duration_cast<std::chrono::milliseconds>(echeance - instant).count();
        }
        if (attentes_ == arretPendant_)
            arret.demander();
        instant = std::max(instant, echeance) + std::chrono::microseconds(blocages.value(int(attentes_)));
        return !arret.demande();
    }

    Horloge::time_point instant{std::chrono::hours(1)};
    QMap<int, qint64> blocages; // wait number -> microseconds late

private:
    Journal *journal_;
    std::uint64_t arretPendant_;
    std::uint64_t attentes_ = 0;
};

EcritureOctet ecritureEssai(Journal &journal, int echecA)
{
    auto compte = std::make_shared<int>(0);
    return [&journal, echecA, compte](std::uint8_t octet, const RetardPas &) {
        const bool echec = ++*compte == echecA;
        journal.ajouter(QString::number(octet) + (echec ? QStringLiteral("!") : QString()));
        return !echec;
    };
}

// Microseconds late, by wait or by write number.
using Blocages = QMap<int, qint64>;

// A write as the journal of writes keeps it: at the end of the write.
struct EcritEssai
{
    std::uint8_t octet;
    Horloge::time_point instant;
    RetardPas retard;
};

} // namespace

Q_DECLARE_METATYPE(FinSequence)

class TestSequence : public QObject
{
    Q_OBJECT
private slots:
    void jouer_data();
    void jouer();
    void echeance_data();
    void echeance();
    void arretReveilleUneAttenteLongue();
    void arretPendantUneVraieAttente();
    void delaiNulSansPause();
    void retardSansRafale_data();
    void retardSansRafale();
};

void TestSequence::jouer_data()
{
    QTest::addColumn<QList<int>>("pas");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<bool>("arretAvant");
    QTest::addColumn<int>("arretPendant"); // the wait during which Escape comes, 0: none
    QTest::addColumn<int>("echecA");       // the write that fails, 0: none
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<FinSequence>("fin");

    const QList<int> abcd = {1, 2, 4, 8};
    const auto T = FinSequence::Terminee;
    const auto A = FinSequence::Arretee;
    const auto E = FinSequence::EchecEcriture;
    QTest::newRow("exemple, 2 cycles") << abcd << 2.0 << false << 0 << 0
                                       << "1 t1 2 t2 4 t3 8 t4 1 t5 2 t6 4 t7 8 t8 1 t9 0" << T;
    QTest::newRow("0 cycle") << abcd << 0.0 << false << 0 << 0 << "1 t1 0" << T;
    QTest::newRow("-3 cycles") << abcd << -3.0 << false << 0 << 0 << "1 t1 0" << T;
    QTest::newRow("0,999 cycle") << abcd << 0.999 << false << 0 << 0 << "1 t1 0" << T;
    QTest::newRow("2,5 cycles") << QList<int>{3, 5} << 2.5 << false << 0 << 0 << "3 t1 5 t2 3 t3 5 t4 3 t5 0" << T;
    QTest::newRow("arrêt pendant la 3e attente") << abcd << 2.0 << false << 3 << 0 << "1 t1 2 t2 4 t3 0" << A;
    QTest::newRow("arrêt à l'étape de fermeture")
        << abcd << 1.0 << false << 5 << 0 << "1 t1 2 t2 4 t3 8 t4 1 t5 0" << A;
    QTest::newRow("arrêt avant le début") << abcd << 1.0 << true << 0 << 0 << "0" << A;
    QTest::newRow("échec de la 3e écriture") << abcd << 2.0 << false << 0 << 3 << "1 t1 2 t2 4!" << E;
    QTest::newRow("échec du 0 final") << abcd << 0.0 << false << 0 << 2 << "1 t1 0!" << E;
    QTest::newRow("échec du 0 après un arrêt") << abcd << 1.0 << false << 2 << 3 << "1 t1 2 t2 0!" << E;
}

void TestSequence::jouer()
{
    QFETCH(QList<int>, pas);
    QFETCH(double, cycles);
    QFETCH(bool, arretAvant);
    QFETCH(int, arretPendant);
    QFETCH(int, echecA);
    QFETCH(QString, attendu);
    QFETCH(FinSequence, fin);

    PlanSequence plan;
    for (int p : pas)
        plan.pas.push_back(std::uint8_t(p));
    plan.cycles = cycles;
    plan.delai = 250ms;

    Journal journal;
    CadenceEssai cadence(&journal, std::uint64_t(arretPendant));
    ArretSequence arret;
    if (arretAvant)
        arret.demander();
    const FinSequence obtenu = jouerSequence(plan, cadence, arret, ecritureEssai(journal, echecA));

    QCOMPARE(journal.copie().join(QLatin1Char(' ')), attendu);
    QCOMPARE(obtenu, fin);
    for (qint64 d : journal.delais)
        QCOMPARE(d, qint64(250));
}

void TestSequence::echeance_data()
{
    QTest::addColumn<quint64>("numero");
    QTest::addColumn<qint64>("delaiMs");
    QTest::addColumn<bool>("sature");
    QTest::addColumn<qint64>("decalageMs");
    QTest::newRow("pas 1") << quint64(1) << qint64(250) << false << qint64(250);
    QTest::newRow("pas 9") << quint64(9) << qint64(250) << false << qint64(2250);
    QTest::newRow("délai nul") << quint64(1000) << qint64(0) << false << qint64(0);
    QTest::newRow("délai maximal") << quint64(3) << qint64(2147483647) << false << qint64(3) * 2147483647;
    QTest::newRow("au-delà de l'horloge")
        << quint64(1) << std::numeric_limits<qint64>::max() / 1000000 << true << qint64(0);
    QTest::newRow("compte sans fin") << std::numeric_limits<quint64>::max() << qint64(2147483647) << true << qint64(0);
}

void TestSequence::echeance()
{
    QFETCH(quint64, numero);
    QFETCH(qint64, delaiMs);
    QFETCH(bool, sature);
    QFETCH(qint64, decalageMs);

    const Horloge::time_point debut = Horloge::now();
    const Horloge::time_point e = echeancePas(debut, numero, std::chrono::milliseconds(delaiMs));
    if (sature)
        QCOMPARE(e, Horloge::time_point::max());
    else
        QCOMPARE(e - debut, std::chrono::duration_cast<Horloge::duration>(std::chrono::milliseconds(decalageMs)));
}

void TestSequence::arretReveilleUneAttenteLongue()
{
    ArretSequence arret;
    std::atomic<bool> fini{false};
    bool arrete = false;
    std::thread fil([&] {
        arrete = arret.attendreJusqua(Horloge::time_point::max());
        fini = true;
    });
    arret.demander();
    QTRY_VERIFY(fini.load());
    fil.join();
    QVERIFY(arrete);
    // A deadline already past returns at once, not stopped.
    ArretSequence autre;
    QVERIFY(!autre.attendreJusqua(Horloge::now() - 1s));
}

void TestSequence::arretPendantUneVraieAttente()
{
    PlanSequence plan{{5, 6}, 1000.0, std::chrono::hours(1)};
    Journal journal;
    CadenceReelle cadence;
    ArretSequence arret;
    std::atomic<bool> fini{false};
    FinSequence fin = FinSequence::Terminee;
    std::thread fil([&] {
        fin = jouerSequence(plan, cadence, arret, ecritureEssai(journal, 0));
        fini = true;
    });
    QTRY_COMPARE(journal.copie(), QStringList{QStringLiteral("5")});
    arret.demander();
    QTRY_VERIFY(fini.load());
    fil.join();
    QCOMPARE(journal.copie(), (QStringList{QStringLiteral("5"), QStringLiteral("0")}));
    QCOMPARE(fin, FinSequence::Arretee);
}

void TestSequence::delaiNulSansPause()
{
    PlanSequence plan{{1, 2, 4, 8}, 1000.0, 0ms};
    Journal journal;
    CadenceReelle cadence;
    ArretSequence arret;
    QCOMPARE(jouerSequence(plan, cadence, arret, ecritureEssai(journal, 0)), FinSequence::Terminee);
    const QStringList entrees = journal.copie();
    QCOMPARE(entrees.size(), 4000 + 2);
    QCOMPARE(entrees.last(), QStringLiteral("0"));
}

void TestSequence::retardSansRafale_data()
{
    QTest::addColumn<QList<int>>("pas");
    QTest::addColumn<double>("cycles");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<Blocages>("blocages"); // wait -> microseconds late
    QTest::addColumn<Blocages>("lentes");   // write -> microseconds it lasts
    QTest::addColumn<QString>("enRetard");  // late steps, "step:microseconds"

    const QList<int> vague = {2, 4, 3, 12};
    const QList<int> demiPas = {2, 6, 4, 7, 3, 15, 12, 14};
    using B = Blocages;
    QTest::newRow("à l'heure") << vague << 3.0 << 10 << B{} << B{} << "";
    QTest::newRow("moins d'un demi-délai") << vague << 3.0 << 10 << B{{3, 4000}, {4, 4999}} << B{} << "";
    QTest::newRow("un demi-délai tout juste") << vague << 3.0 << 10 << B{{3, 5000}} << B{} << "";
    QTest::newRow("une microseconde de plus") << vague << 3.0 << 10 << B{{3, 5001}} << B{} << "4:5001";
    QTest::newRow("délai impair, 1 ms") << vague << 3.0 << 1 << B{{2, 500}, {5, 501}} << B{} << "6:501";
    QTest::newRow("kill -STOP 1,5 s à 10 ms") << vague << 10.0 << 10 << B{{7, 1500000}} << B{} << "8:1500000";
    QTest::newRow("machine chargée à 2 ms")
        << vague << 10.0 << 2 << B{{3, 1200}, {4, 900}, {10, 88000}, {11, 2500}} << B{} << "4:1200 11:88000 12:2500";
    QTest::newRow("retards de suite") << vague << 3.0 << 10 << B{{5, 30000}, {6, 30000}} << B{} << "6:30000 7:30000";
    QTest::newRow("dès la première attente") << vague << 1.0 << 1 << B{{1, 50000}} << B{} << "2:50000";
    // The last step and the closing 0 no longer share one instant.
    QTest::newRow("demi-pas à 60 ms, avant le dernier pas")
        << demiPas << 1.0 << 60 << B{{8, 130000}} << B{} << "9:130000";
    QTest::newRow("demi-pas à 60 ms, avant le 0 final") << demiPas << 1.0 << 60 << B{{9, 200000}} << B{} << "10:200000";
    // A slow board: the write was on time, its end is late; the next step is
    // still held a whole delay.
    QTest::newRow("écriture lente") << vague << 3.0 << 10 << B{} << B{{5, 30000}} << "";
    QTest::newRow("délai maximal") << vague << 1.0 << 2147483647 << B{{2, 3600000000}} << B{} << "";
    QTest::newRow("délai nul") << vague << 3.0 << 0 << B{{3, 1000000}} << B{} << "";
}

// After a stall the run goes on one step per delay from the late write,
// instead of writing every missed step at once; on time, it keeps its
// absolute deadlines to the nanosecond.
void TestSequence::retardSansRafale()
{
    QFETCH(QList<int>, pas);
    QFETCH(double, cycles);
    QFETCH(int, delaiMs);
    QFETCH(Blocages, blocages);
    QFETCH(Blocages, lentes);
    QFETCH(QString, enRetard);

    PlanSequence plan;
    for (int p : pas)
        plan.pas.push_back(std::uint8_t(p));
    plan.cycles = cycles;
    plan.delai = std::chrono::milliseconds(delaiMs);
    CadenceEssai cadence;
    cadence.blocages = blocages;
    const Horloge::time_point debut = cadence.instant;
    std::vector<EcritEssai> ecrits;
    const EcritureOctet ecrire = [&](std::uint8_t octet, const RetardPas &retard) {
        cadence.instant += std::chrono::microseconds(lentes.value(int(ecrits.size() + 1)));
        ecrits.push_back({octet, cadence.instant, retard});
        return true;
    };
    ArretSequence arret;
    QCOMPARE(jouerSequence(plan, cadence, arret, ecrire), FinSequence::Terminee);

    // Every step written, then the closing 0.
    const std::size_t attendues = std::size_t(cycles) * std::size_t(pas.size()) + 2;
    QCOMPARE(ecrits.size(), attendues);
    QCOMPARE(int(ecrits.back().octet), 0);
    QCOMPARE(int(ecrits[attendues - 2].octet), pas.front());

    QStringList retards;
    for (std::size_t i = 0; i < ecrits.size(); ++i) {
        if (ecrits[i].retard.enRetard()) {
            QCOMPARE(ecrits[i].retard.pas, std::uint64_t(i + 1));
            retards << QStringLiteral("%1:%2").arg(ecrits[i].retard.pas).arg(ecrits[i].retard.retardNs / 1000);
        }
    }
    QCOMPARE(retards.join(QLatin1Char(' ')), enRetard);

    // Each write is due one delay per step after the last write that came
    // late (or slow), else after the start, and comes as late as its stall.
    const std::chrono::nanoseconds delai = plan.delai;
    Horloge::time_point reference = debut;
    std::size_t indiceReference = 0;
    for (std::size_t i = 1; i <= ecrits.size(); ++i) {
        const EcritEssai &e = ecrits[i - 1];
        const auto blocage = std::chrono::microseconds(blocages.value(int(i) - 1));
        const auto lente = std::chrono::microseconds(lentes.value(int(i)));
        const Horloge::time_point due = reference + (std::int64_t(i) - 1 - std::int64_t(indiceReference)) * delai;
        QCOMPARE((e.instant - due).count(), std::chrono::nanoseconds(blocage + lente).count());
        // A delay-0 run writes each step as soon as it can.
        if (delai.count() == 0 || (blocage + lente) * 2 > delai) {
            reference = e.instant;
            indiceReference = i - 1;
        }
        // Never two writes closer than half a delay, the closing 0 included.
        if (i > 1)
            QVERIFY2(2 * (e.instant - ecrits[i - 2].instant) >= delai, qPrintable(QString::number(i)));
    }
}

QTEST_GUILESS_MAIN(TestSequence)
#include "test_sequence.moc"
