#include "port/journal.h"

#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#ifdef __linux__
#include <unistd.h>
#endif

using namespace moteur;

namespace {

// Only where it is used: the sanitizers' allocators write what they hand out.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Resident memory of this process, in kB.
long residentKo()
{
    long pages = 0, residentes = -1;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &residentes) != 2)
            residentes = -1;
        std::fclose(f);
    }
    return residentes * (sysconf(_SC_PAGESIZE) / 1024);
}
#endif

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    // First: later tests leave the allocator's free lists as they please.
    void anneauPagesAuFilDesEcritures();
    void lectureParLots_data();
    void lectureParLots();
    void sauterAuxDernieres_data();
    void sauterAuxDernieres();
    void lecteursIndependants();
    void derniere();
    void ecrivainRapideLecteurLent();
    void reveilDemande();
    void pasEnRetard();
};

// The program's ring costs no memory until written: starting the program
// does not wait for 6 MiB of pages. Fresh, it reads as empty, and then as
// what was written, in the first and the last entries.
void TestJournal::anneauPagesAuFilDesEcritures()
{
    const std::size_t capacite = JournalEcritures::CAPACITE;
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const long avant = residentKo();
    JournalEcritures journal;
    const long apres = residentKo();
    QVERIFY(avant > 0);
    QVERIFY2(apres - avant < 1024, qPrintable(QStringLiteral("%1 kB resident at construction").arg(apres - avant)));
#else
    // The sanitizers' allocators write what they hand out.
    JournalEcritures journal;
#endif
    QCOMPARE(journal.capacite(), capacite);
    QVERIFY(!journal.derniere());
    QVERIFY(!journal.lire(0));
    QVERIFY(!journal.lire(capacite - 1));
    LecteurJournal lecteur(journal);
    Ecriture lot[4];
    QCOMPARE(lecteur.lire(lot, 4).lues, std::size_t(0));
    for (std::size_t i = 0; i < capacite + 2; ++i)
        journal.consigner(std::uint8_t(i), std::int64_t(i));
    // Written round the ring and past it: entries 0 and 1 hold writes
    // capacite and capacite + 1; the last entry holds write capacite - 1.
    QCOMPARE(journal.lire(capacite)->instantNs, std::int64_t(capacite));
    QCOMPARE(journal.lire(capacite + 1)->instantNs, std::int64_t(capacite + 1));
    QCOMPARE(journal.lire(capacite - 1)->instantNs, std::int64_t(capacite - 1));
    QVERIFY(!journal.lire(0));
    const LecteurJournal::Lot l = lecteur.lire(lot, 4);
    QCOMPARE(l.perdues, std::uint64_t(2));
    QCOMPARE(l.lues, std::size_t(4));
    QCOMPARE(lot[0].numero, std::uint64_t(2));
}

// A ring of 8: a reader that falls more than 8 writes behind learns exactly
// how many it missed, and reads the 8 latest.
void TestJournal::lectureParLots_data()
{
    QTest::addColumn<int>("ecritures");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("lues");
    QTest::addColumn<int>("perdues");
    QTest::addColumn<int>("premier"); // numero of the first write read
    QTest::newRow("rien") << 0 << 8 << 0 << 0 << -1;
    QTest::newRow("moins que l'anneau") << 5 << 8 << 5 << 0 << 0;
    QTest::newRow("l'anneau plein") << 8 << 8 << 8 << 0 << 0;
    QTest::newRow("un de trop") << 9 << 8 << 8 << 1 << 1;
    QTest::newRow("beaucoup de retard") << 1000 << 16 << 8 << 992 << 992;
    QTest::newRow("lot plus petit") << 6 << 4 << 4 << 0 << 0;
}

void TestJournal::lectureParLots()
{
    QFETCH(int, ecritures);
    QFETCH(int, place);
    QFETCH(int, lues);
    QFETCH(int, perdues);
    QFETCH(int, premier);
    JournalEcritures journal(8);
    QCOMPARE(journal.capacite(), std::size_t(8));
    LecteurJournal lecteur(journal);
    for (int i = 0; i < ecritures; ++i)
        journal.consigner(std::uint8_t(i), 1000 + i);
    std::vector<Ecriture> lot(std::size_t(place) + 1);
    const LecteurJournal::Lot l = lecteur.lire(lot.data(), std::size_t(place));
    QCOMPARE(int(l.lues), lues);
    QCOMPARE(int(l.perdues), perdues);
    for (int i = 0; i < lues; ++i) {
        QCOMPARE(int(lot[i].numero), premier + i);
        QCOMPARE(int(lot[i].octet), (premier + i) & 0xFF);
        QCOMPARE(lot[i].instantNs, std::int64_t(1000 + premier + i));
    }
    // What is left comes next, and nothing more after it.
    std::uint64_t total = l.lues + l.perdues;
    while (true) {
        const LecteurJournal::Lot suite = lecteur.lire(lot.data(), std::size_t(place));
        if (suite.lues == 0)
            break;
        QCOMPARE(suite.perdues, std::uint64_t(0));
        total += suite.lues;
    }
    QCOMPARE(total, std::uint64_t(ecritures));
    QVERIFY(!lecteur.enAttente());
}

// A reader that fell behind skips to the newest writes: the skipped ones
// counted exactly, overwritten or not, and nothing read twice.
void TestJournal::sauterAuxDernieres_data()
{
    QTest::addColumn<int>("ecritures");
    QTest::addColumn<int>("luesAvant"); // read before the skip
    QTest::addColumn<int>("garder");
    QTest::addColumn<int>("sautees");
    QTest::addColumn<int>("perdues"); // overwritten after the skip, found by the next lot
    QTest::addColumn<int>("premier"); // numero of the first write read after it, -1: none
    QTest::newRow("rien en attente") << 0 << 0 << 4 << 0 << 0 << -1;
    QTest::newRow("moins que gardé") << 3 << 0 << 4 << 0 << 0 << 0;
    QTest::newRow("autant que gardé") << 4 << 0 << 4 << 0 << 0 << 0;
    QTest::newRow("plus que gardé") << 6 << 0 << 2 << 4 << 0 << 4;
    QTest::newRow("rien gardé") << 5 << 0 << 0 << 5 << 0 << -1;
    QTest::newRow("après une lecture") << 6 << 3 << 1 << 2 << 0 << 5;
    QTest::newRow("tout lu déjà") << 6 << 6 << 0 << 0 << 0 << -1;
    QTest::newRow("au-delà de l'anneau") << 100 << 0 << 3 << 97 << 0 << 97;
    QTest::newRow("gardé plus que l'anneau") << 100 << 0 << 20 << 80 << 12 << 92;
}

void TestJournal::sauterAuxDernieres()
{
    QFETCH(int, ecritures);
    QFETCH(int, luesAvant);
    QFETCH(int, garder);
    QFETCH(int, sautees);
    QFETCH(int, perdues);
    QFETCH(int, premier);
    JournalEcritures journal(8);
    LecteurJournal lecteur(journal);
    std::vector<Ecriture> lot(16);
    std::uint64_t vues = 0;
    for (int i = 0; i < ecritures; ++i) {
        journal.consigner(std::uint8_t(i), 1000 + i);
        // Read as they come, up to `luesAvant`.
        if (i < luesAvant)
            vues += lecteur.lire(lot.data(), 1).lues;
    }
    QCOMPARE(int(vues), luesAvant);
    QCOMPARE(int(lecteur.nombreEnAttente()), ecritures - luesAvant);

    QCOMPARE(int(lecteur.sauterAuxDernieres(std::uint64_t(garder))), sautees);
    QCOMPARE(int(lecteur.prochain()), luesAvant + sautees);
    QVERIFY(int(lecteur.nombreEnAttente()) <= std::max(garder, 0));
    std::uint64_t lues = 0, perduesVues = 0;
    int attendu = premier;
    for (;;) {
        const LecteurJournal::Lot l = lecteur.lire(lot.data(), lot.size());
        if (l.lues == 0 && l.perdues == 0)
            break;
        perduesVues += l.perdues;
        for (std::size_t i = 0; i < l.lues; ++i)
            QCOMPARE(int(lot[i].numero), attendu++);
        lues += l.lues;
    }
    QCOMPARE(int(perduesVues), perdues);
    QCOMPARE(attendu, premier < 0 ? -1 : ecritures);
    // Every write once: read before, skipped, lost or read after.
    QCOMPARE(vues + std::uint64_t(sautees) + perduesVues + lues, std::uint64_t(ecritures));
    // Skipping again finds nothing.
    QCOMPARE(lecteur.sauterAuxDernieres(0), std::uint64_t(0));
}

void TestJournal::lecteursIndependants()
{
    // Each reader starts after the writes made before it and keeps its own place.
    JournalEcritures journal(16);
    journal.consigner(1, 1);
    LecteurJournal a(journal);
    journal.consigner(2, 2);
    LecteurJournal b(journal);
    journal.consigner(3, 3);
    Ecriture lot[4];
    QCOMPARE(a.lire(lot, 4).lues, std::size_t(2));
    QCOMPARE(int(lot[0].octet), 2);
    QCOMPARE(b.lire(lot, 4).lues, std::size_t(1));
    QCOMPARE(int(lot[0].octet), 3);
    QCOMPARE(a.lire(lot, 4).lues, std::size_t(0));
}

void TestJournal::derniere()
{
    JournalEcritures journal(4);
    QVERIFY(!journal.derniere());
    for (int i = 0; i < 10; ++i)
        journal.consigner(std::uint8_t(i), i);
    QCOMPARE(int(journal.derniere()->octet), 9);
    QCOMPARE(journal.derniere()->numero, std::uint64_t(9));
    QCOMPARE(journal.derniere()->instantNs, std::int64_t(9));
}

void TestJournal::ecrivainRapideLecteurLent()
{
    // A writer at full speed never waits for the reader; the reader, slower,
    // gets each write whole or counts it as lost, never a torn or repeated
    // one, and each loss comes where it happened.
    JournalEcritures journal(64);
    LecteurJournal lecteur(journal);
    constexpr std::uint64_t ECRITURES = 2'000'000;
    std::atomic<bool> fini{false};
    std::thread ecrivain([&] {
        for (std::uint64_t i = 0; i < ECRITURES; ++i)
            journal.consigner(std::uint8_t(i * 7), std::int64_t(i) * 3);
        fini = true;
    });
    std::uint64_t lues = 0, perdues = 0, attendu = 0;
    bool coherent = true;
    Ecriture lot[16];
    for (;;) {
        const bool dernier = fini.load();
        const LecteurJournal::Lot l = lecteur.lire(lot, 16);
        perdues += l.perdues;
        attendu += l.perdues;
        for (std::size_t i = 0; i < l.lues; ++i) {
            coherent = coherent && lot[i].numero == attendu && lot[i].octet == std::uint8_t(attendu * 7);
            ++attendu;
        }
        lues += l.lues;
        if (dernier && l.lues == 0 && l.perdues == 0)
            break;
        // A slow reader: it lets the writer lap it.
        std::this_thread::sleep_for(std::chrono::microseconds(1));
    }
    ecrivain.join();
    QVERIFY(coherent);
    QCOMPARE(lues + perdues, ECRITURES);
    QVERIFY(perdues > 0);
    QCOMPARE(journal.total(), ECRITURES);
}

void TestJournal::reveilDemande()
{
    JournalEcritures journal(8);
    QVERIFY(!journal.consigner(1, 1)); // nobody asked
    QVERIFY(journal.demanderReveil(journal.total()));
    QVERIFY(journal.consigner(2, 2));  // this write wakes
    QVERIFY(!journal.consigner(3, 3)); // once
    // Writes the reader has not read yet: no sleeping, so no request.
    QVERIFY(!journal.demanderReveil(journal.total() - 1));
    QVERIFY(!journal.consigner(4, 4));
}

void TestJournal::pasEnRetard()
{
    // A late step keeps its number and lateness beside its byte, whatever
    // the byte; the other writes carry none. Each lot counts its late steps,
    // not those lost before it.
    JournalEcritures journal(4);
    LecteurJournal lecteur(journal);
    journal.consigner(0xFF, 10, RetardPas{1, 7});
    for (int i = 0; i < 4; ++i)
        journal.consigner(std::uint8_t(i), 20 + i);
    journal.consigner(0xFF, 30, RetardPas{std::uint64_t(1) << 40, 1500000000});
    journal.consigner(0x00, 31, RetardPas{3, 0});
    Ecriture lot[8];
    const LecteurJournal::Lot l = lecteur.lire(lot, 8);
    QCOMPARE(l.perdues, std::uint64_t(3));
    QCOMPARE(l.lues, std::size_t(4));
    QCOMPARE(l.enRetard, std::size_t(2));
    QVERIFY(!lot[0].enRetard() && !lot[1].enRetard());
    QCOMPARE(lot[1].octet, std::uint8_t(3));
    QCOMPARE(lot[1].retard.retardNs, std::int64_t(0));
    QCOMPARE(lot[2].octet, std::uint8_t(0xFF));
    QCOMPARE(lot[2].retard.pas, std::uint64_t(1) << 40);
    QCOMPARE(lot[2].retard.retardNs, std::int64_t(1500000000));
    QCOMPARE(lot[3].octet, std::uint8_t(0));
    QCOMPARE(lot[3].retard.pas, std::uint64_t(3));
    QCOMPARE(journal.derniere()->retard.pas, std::uint64_t(3));
}

QTEST_APPLESS_MAIN(TestJournal)
#include "test_journal.moc"
