#include "commun/faux_dorsal.h"
#include "port/choix.h"
#include "port/ecriture_confiee.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace moteur;

namespace {

// The byte read back, -1 when the read failed.
int lu()
{
    const std::optional<std::uint8_t> octet = DlPortReadPortUchar(ADRESSE_PORT);
    return octet ? int(*octet) : -1;
}

using namespace std::chrono_literals;

// A back end that hands its writes over, as a board does, and leaves it to
// the test to finish them, in any order.
class DorsalConfiant : public DorsalPort
{
public:
    std::string nom() const override { return "carte-test"; }
    bool ouvrir() override { return true; }
    void fermer() override {}
    bool lireDonnees(std::uint8_t &octet) override
    {
        octet = 0x0A;
        return true;
    }
    bool ecrireDonnees(std::uint8_t) override { return false; }
    std::shared_ptr<EcritureConfiee> confierEcriture(std::uint8_t octet) override
    {
        auto e = std::make_shared<EcritureConfiee>(octet, EcritureConfiee::Horloge::now() + 60s, 1s,
                                                   ErreurPort::DelaiDepasse, "abandonnée");
        {
            std::lock_guard<std::mutex> garde(verrou_);
            confiees_.push_back(e);
        }
        arrivee_.notify_all();
        return e;
    }
    // Write number `n` handed over, once it is.
    std::shared_ptr<EcritureConfiee> confiee(std::size_t n)
    {
        std::unique_lock<std::mutex> garde(verrou_);
        arrivee_.wait(garde, [&] { return confiees_.size() > n; });
        return confiees_[n];
    }

private:
    std::mutex verrou_;
    std::condition_variable arrivee_;
    std::vector<std::shared_ptr<EcritureConfiee>> confiees_;
};

} // namespace

class TestPort : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void registreRelitLeDernierOctet();
    void sansDorsalLesAccesEchouent();
    void adresseAutreQueLePortRefusee();
    void journalNoteChaqueEcritureReussie();
    void pasEnRetardNoteAvecSonEcriture();
    void rappelsHorsDuVerrou();
    void remplacerGestionnaireAttendLesAppels();
    void ecrituresConfieesAttenduesHorsDuVerrou();
    void ecritureConfieeAbandonnee();
    void choixPort_data();
    void choixPort();
    void creerDorsalAuto();
};

void TestPort::cleanup()
{
    installerDorsal(nullptr);
    definirGestionnaireDefaut({});
    definirReveilLecteurs({});
}

void TestPort::registreRelitLeDernierOctet()
{
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    QCOMPARE(lu(), 0);
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0xA5));
    QCOMPARE(lu(), 0xA5);
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0xA5));
    QCOMPARE(registre->valeur(), std::uint8_t(0xA5));
    QCOMPARE(registre->nombreEcritures(), std::uint64_t(2));
}

void TestPort::sansDorsalLesAccesEchouent()
{
    QList<ErreurPort> defauts;
    definirGestionnaireDefaut([&](ErreurPort e, const std::string &, const std::string &) { defauts << e; });
    QVERIFY(!DlPortWritePortUchar(ADRESSE_PORT, 1));
    QCOMPARE(lu(), -1);
    QCOMPARE(defauts, (QList<ErreurPort>{ErreurPort::PeripheriqueNonOuvert, ErreurPort::PeripheriqueNonOuvert}));
}

void TestPort::adresseAutreQueLePortRefusee()
{
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    QVERIFY(!DlPortWritePortUchar(0x379, 0xFF));
    QVERIFY(!DlPortReadPortUchar(0x379));
    QCOMPARE(registre->nombreEcritures(), std::uint64_t(0));
}

void TestPort::journalNoteChaqueEcritureReussie()
{
    // Writes only, in order, each timed between the instants around it;
    // reads and refused writes leave no entry.
    auto d = std::make_unique<FauxDorsal>();
    FauxDorsal *dorsal = d.get();
    installerDorsal(std::move(d));
    LecteurJournal lecteur(journalEcritures());
    const std::int64_t avant = JournalEcritures::maintenantNs();
    DlPortWritePortUchar(ADRESSE_PORT, 3);
    DlPortReadPortUchar(ADRESSE_PORT);
    DlPortWritePortUchar(0x379, 7);
    DlPortWritePortUchar(ADRESSE_PORT, 0);
    dorsal->echouerAPartirDe(0);
    DlPortWritePortUchar(ADRESSE_PORT, 9);
    const std::int64_t apres = JournalEcritures::maintenantNs();

    Ecriture lot[8];
    const LecteurJournal::Lot l = lecteur.lire(lot, 8);
    QCOMPARE(l.lues, std::size_t(2));
    QCOMPARE(l.perdues, std::uint64_t(0));
    QCOMPARE(int(lot[0].octet), 3);
    QCOMPARE(int(lot[1].octet), 0);
    QCOMPARE(lot[1].numero, lot[0].numero + 1);
    QVERIFY(avant <= lot[0].instantNs && lot[0].instantNs <= lot[1].instantNs && lot[1].instantNs <= apres);
}

void TestPort::pasEnRetardNoteAvecSonEcriture()
{
    // A late step reaches the port as any write and its lateness the
    // journal with it; a plain write carries none, a failed one leaves nothing.
    auto d = std::make_unique<FauxDorsal>();
    FauxDorsal *dorsal = d.get();
    installerDorsal(std::move(d));
    LecteurJournal lecteur(journalEcritures());
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 2));
    QVERIFY(ecrirePasEnRetard(ADRESSE_PORT, 4, RetardPas{8, 1500000000}));
    QCOMPARE(int(dorsal->registre()), 4);
    QVERIFY(!ecrirePasEnRetard(0x379, 3, RetardPas{9, 10}));
    dorsal->echouerAPartirDe(0);
    QVERIFY(!ecrirePasEnRetard(ADRESSE_PORT, 12, RetardPas{10, 10}));

    Ecriture lot[8];
    const LecteurJournal::Lot l = lecteur.lire(lot, 8);
    QCOMPARE(l.lues, std::size_t(2));
    QCOMPARE(l.enRetard, std::size_t(1));
    QVERIFY(!lot[0].enRetard());
    QVERIFY(lot[1].enRetard());
    QCOMPARE(int(lot[1].octet), 4);
    QCOMPARE(lot[1].retard.pas, std::uint64_t(8));
    QCOMPARE(lot[1].retard.retardNs, std::int64_t(1500000000));
}

void TestPort::rappelsHorsDuVerrou()
{
    // A fault handler and a waker that use the port themselves: under the
    // port's lock they would deadlock.
    installerDorsal(std::make_unique<RegistreSimule>());
    int relu = -1;
    definirGestionnaireDefaut([&](ErreurPort, const std::string &, const std::string &) { relu = lu(); });
    QVERIFY(!DlPortWritePortUchar(0x379, 1));
    QCOMPARE(relu, 0);

    int reveils = 0;
    definirReveilLecteurs([&] {
        ++reveils;
        relu = lu();
    });
    // Called once for one request, by the first write after it.
    QVERIFY(journalEcritures().demanderReveil(journalEcritures().total()));
    DlPortWritePortUchar(ADRESSE_PORT, 6);
    DlPortWritePortUchar(ADRESSE_PORT, 7);
    QCOMPARE(reveils, 1);
    QCOMPARE(relu, 6);
    // A request that comes after unread writes is refused: read them first.
    QVERIFY(!journalEcritures().demanderReveil(journalEcritures().total() - 1));
    DlPortWritePortUchar(ADRESSE_PORT, 8);
    QCOMPARE(reveils, 1);
}

void TestPort::remplacerGestionnaireAttendLesAppels()
{
    // The owner of a handler may go away once it has removed it: removal
    // waits for a call still running on another thread.
    installerDorsal(nullptr);
    std::atomic<bool> entre{false}, relache{false}, fini{false};
    definirGestionnaireDefaut([&](ErreurPort, const std::string &, const std::string &) {
        entre = true;
        while (!relache)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fini = true;
    });
    std::thread ecrivain([] { DlPortWritePortUchar(ADRESSE_PORT, 1); });
    while (!entre)
        std::this_thread::yield();
    bool finiAuRetour = false;
    std::thread retrait([&] {
        definirGestionnaireDefaut({});
        finiAuRetour = fini;
    });
    relache = true;
    retrait.join();
    ecrivain.join();
    QVERIFY(finiAuRetour);
}

// Writes handed to a back end's thread are waited for without the port's
// lock: a read meanwhile comes back at once. The journal records them in
// the order they were handed over, whatever order they finish in, and the
// successful ones only.
void TestPort::ecrituresConfieesAttenduesHorsDuVerrou()
{
    auto d = std::make_unique<DorsalConfiant>();
    DorsalConfiant *dorsal = d.get();
    installerDorsal(std::move(d));
    std::mutex verrou;
    std::vector<std::string> defauts;
    definirGestionnaireDefaut([&](ErreurPort, const std::string &nom, const std::string &raison) {
        std::lock_guard<std::mutex> garde(verrou);
        defauts.push_back(nom + " : " + raison);
    });
    LecteurJournal lecteur(journalEcritures());

    bool r1 = false, r2 = false, r3 = true;
    std::thread a([&] { r1 = DlPortWritePortUchar(ADRESSE_PORT, 1); });
    const std::shared_ptr<EcritureConfiee> e1 = dorsal->confiee(0);
    // The first write is pending: the port is free for everyone else.
    QCOMPARE(lu(), 0x0A);
    std::thread b([&] { r2 = DlPortWritePortUchar(ADRESSE_PORT, 2); });
    const std::shared_ptr<EcritureConfiee> e2 = dorsal->confiee(1);
    std::thread c([&] { r3 = DlPortWritePortUchar(ADRESSE_PORT, 3); });
    const std::shared_ptr<EcritureConfiee> e3 = dorsal->confiee(2);

    // The second done before the first: not recorded ahead of it.
    QVERIFY(e2->commencer());
    QVERIFY(e2->terminer(true));
    b.join();
    QVERIFY(r2);
    QVERIFY(!lecteur.enAttente());
    QVERIFY(e3->commencer());
    QVERIFY(e3->terminer(false, ErreurPort::ErreurEntreeSortie, "panne"));
    c.join();
    QVERIFY(!r3);
    QVERIFY(e1->commencer());
    QVERIFY(e1->terminer(true));
    a.join();
    QVERIFY(r1);

    Ecriture lot[4];
    const LecteurJournal::Lot l = lecteur.lire(lot, 4);
    QCOMPARE(l.lues, std::size_t(2));
    QCOMPARE(int(lot[0].octet), 1);
    QCOMPARE(int(lot[1].octet), 2);
    QVERIFY(lot[0].instantNs <= lot[1].instantNs);
    QCOMPARE(defauts, std::vector<std::string>{"carte-test : panne"});
}

// A write whose thread has not begun it by its limit is given up, and can
// never begin after; one begun and stuck past its margin fails too, and a
// late outcome changes nothing.
void TestPort::ecritureConfieeAbandonnee()
{
    const auto maintenant = EcritureConfiee::Horloge::now();
    EcritureConfiee jamaisCommencee(5, maintenant + 50ms, 50ms, ErreurPort::DelaiDepasse, "la carte ne lit plus");
    jamaisCommencee.attendre();
    QVERIFY(jamaisCommencee.finie());
    QVERIFY(!jamaisCommencee.reussie());
    QCOMPARE(jamaisCommencee.erreur(), ErreurPort::DelaiDepasse);
    QCOMPARE(jamaisCommencee.raison(), std::string("la carte ne lit plus"));
    QVERIFY(!jamaisCommencee.commencer());

    EcritureConfiee bloquee(6, maintenant + 50ms, 50ms, ErreurPort::DelaiDepasse, "la carte ne lit plus");
    QVERIFY(bloquee.commencer());
    bloquee.attendre();
    QVERIFY(!bloquee.reussie());
    QVERIFY(!bloquee.terminer(true));
    QVERIFY(!bloquee.reussie());

    EcritureConfiee faite(7, EcritureConfiee::Horloge::now() + 60s, 1s, ErreurPort::DelaiDepasse, "");
    std::thread fil([&] {
        if (faite.commencer())
            faite.terminer(true);
    });
    faite.attendre();
    fil.join();
    QVERIFY(faite.reussie());
    QVERIFY(faite.instantNs() > 0);
}

void TestPort::choixPort_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<int>("mode"); // -1: refused
    QTest::newRow("auto") << "auto" << int(ModePort::Auto);
    QTest::newRow("simulation") << "simulation" << int(ModePort::Simulation);
    QTest::newRow("parport0") << "/dev/parport0" << int(ModePort::Peripherique);
    QTest::newRow("parport12") << "/dev/parport12" << int(ModePort::Peripherique);
    QTest::newRow("vide") << "" << -1;
    QTest::newRow("autre fichier") << "/etc/passwd" << -1;
    QTest::newRow("remontée") << "/dev/parport0/../sda" << -1;
    QTest::newRow("sans numéro") << "/dev/parport" << -1;
    QTest::newRow("majuscules") << "SIMULATION" << -1;
#ifdef _WIN32
    QTest::newRow("carte COM3") << "firmata:COM3" << int(ModePort::Carte);
    QTest::newRow("carte COM0") << "firmata:COM0" << -1;
#else
    QTest::newRow("carte USB") << "firmata:/dev/ttyACM0" << int(ModePort::Carte);
    QTest::newRow("carte adaptateur") << "firmata:/dev/ttyUSB0" << int(ModePort::Carte);
    QTest::newRow("carte pseudo-terminal") << "firmata:/dev/pts/3" << int(ModePort::Carte);
    QTest::newRow("carte par son identité")
        << "firmata:/dev/serial/by-id/usb-Arduino_Uno_75830-if00" << int(ModePort::Carte);
    QTest::newRow("carte hors de /dev") << "firmata:/etc/passwd" << -1;
    QTest::newRow("carte remontée") << "firmata:/dev/../etc/passwd" << -1;
    QTest::newRow("carte point") << "firmata:/dev/./ttyACM0" << -1;
    QTest::newRow("carte dossier") << "firmata:/dev/" << -1;
    QTest::newRow("carte double barre") << "firmata:/dev//ttyACM0" << -1;
    QTest::newRow("carte relative") << "firmata:ttyACM0" << -1;
#endif
    QTest::newRow("carte sans périphérique") << "firmata:" << -1;
    QTest::newRow("carte en majuscules") << "FIRMATA:/dev/ttyACM0" << -1;
    QTest::newRow("carte avec espace") << "firmata: /dev/ttyACM0" << -1;
}

void TestPort::choixPort()
{
    QFETCH(QString, valeur);
    QFETCH(int, mode);
    const auto choix = analyserChoixPort(valeur.toStdString());
    QCOMPARE(choix.has_value(), mode >= 0);
    if (choix)
        QCOMPARE(int(choix->mode), mode);
}

void TestPort::creerDorsalAuto()
{
#ifndef __linux__
    QSKIP("device paths are Linux parallel port devices");
#endif
    const auto aucun = [] { return std::vector<std::string>{}; };
    const auto deux = [] { return std::vector<std::string>{"/dev/parport0", "/dev/parport1"}; };
    QVERIFY(creerDorsal({ModePort::Auto, {}}, aucun)->estSimule());
    const auto reel = creerDorsal({ModePort::Auto, {}}, deux);
    QVERIFY(!reel->estSimule());
    QCOMPARE(reel->nom(), std::string("/dev/parport0"));
    QVERIFY(creerDorsal({ModePort::Simulation, {}}, deux)->estSimule());
    // A board's back end is the windows layer's to make.
    QVERIFY(!creerDorsal({ModePort::Carte, "/dev/ttyACM0"}, deux));
}

QTEST_GUILESS_MAIN(TestPort)
#include "test_port.moc"
