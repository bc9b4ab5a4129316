#include "modele/sequence.h"

#include <QtTest>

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

// A clock that never sleeps; it can play a stop request during one wait.
class CadenceEssai : public Cadence
{
public:
    CadenceEssai(Journal &journal, std::uint64_t arretPendant) : journal_(journal), arretPendant_(arretPendant) {}
    void demarrer() override { journal_.ajouter(QStringLiteral("début")); }
    bool attendrePas(std::uint64_t numero, std::chrono::milliseconds delai, ArretSequence &arret) override
    {
        journal_.ajouter(QStringLiteral("t%1").arg(numero));
        journal_.delais << delai.count();
        if (numero == arretPendant_)
            arret.demander();
        return !arret.demande();
    }

private:
    Journal &journal_;
    std::uint64_t arretPendant_;
};

EcritureOctet ecritureEssai(Journal &journal, int echecA)
{
    auto compte = std::make_shared<int>(0);
    return [&journal, echecA, compte](std::uint8_t octet) {
        const bool echec = ++*compte == echecA;
        journal.ajouter(QString::number(octet) + (echec ? QStringLiteral("!") : QString()));
        return !echec;
    };
}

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
    QTest::newRow("arrêt à l'étape de fermeture") << abcd << 1.0 << false << 5 << 0 << "1 t1 2 t2 4 t3 8 t4 1 t5 0" << A;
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
    CadenceEssai cadence(journal, std::uint64_t(arretPendant));
    ArretSequence arret;
    if (arretAvant)
        arret.demander();
    const FinSequence obtenu = jouerSequence(plan, cadence, arret, ecritureEssai(journal, echecA));

    QStringList entrees = journal.copie();
    if (!entrees.isEmpty() && entrees.first() == QStringLiteral("début"))
        entrees.removeFirst();
    QCOMPARE(entrees.join(QLatin1Char(' ')), attendu);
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
    QTest::newRow("au-delà de l'horloge") << quint64(1) << std::numeric_limits<qint64>::max() / 1000000 << true
                                          << qint64(0);
    QTest::newRow("compte sans fin") << std::numeric_limits<quint64>::max() << qint64(2147483647) << true
                                     << qint64(0);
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

QTEST_GUILESS_MAIN(TestSequence)
#include "test_sequence.moc"
