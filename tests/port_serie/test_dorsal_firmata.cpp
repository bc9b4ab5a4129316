// The Firmata back end against a fake board on a pseudo-terminal: the exact
// bytes of the opening and of each write, the answers missing or wrong, a
// board pulled out while in use, writes from two threads.
#include "commun/fausse_carte.h"
#include "port/journal.h"
#include "port/port.h"
#include "port_serie/cartes.h"
#include "port_serie/dorsal_firmata.h"
#include "port_serie/ouverture_fond.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace moteur;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(moteur::Broches)

namespace {

// Short waits, so that a board that never answers costs little; still far
// above what the fake board needs.
DelaisCarte delaisCourts()
{
    DelaisCarte d;
    d.demandeVersion = 300ms;
    d.ouverture = 2000ms;
    d.ecriture = 1000ms;
    return d;
}

// Whether thread `tid` of this process is asleep (waiting on a lock or a
// condition), as the system says.
bool endormi(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const int fin = stat.lastIndexOf(')');
    return fin >= 0 && stat.mid(fin + 2, 1) == "S";
}

QByteArray enOctets(const std::vector<std::uint8_t> &o)
{
    return QByteArray(reinterpret_cast<const char *>(o.data()), qsizetype(o.size()));
}

const QByteArray CAPACITES("\xF0\x6B\xF7", 3);
const QByteArray MODES("\xF4\x08\x01\xF4\x09\x01\xF4\x0A\x01\xF4\x0B\x01", 12);

} // namespace

class TestDorsalFirmata : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void ouverture_data();
    void ouverture();
    void ecritures_data();
    void ecritures();
    void erreurSerie_data();
    void erreurSerie();
    void ouvertureInterrompue();
    void peripheriqueAbsent();
    void cheminSuiviJusquAuPeripherique_data();
    void cheminSuiviJusquAuPeripherique();
    void portDejaPris();
    void debrancheeEnCours();
    void lectureSansAttendreUneCarteQuiNeLitPlus();
    void ecrituresEnDelaiJamaisEnvoyees();
    void fermerSansEcrire();
    void ecrituresDeDeuxFils();
    void autoNOuvreQueLesCartesArduino();
    void peripheriqueSerieUsb_data();
    void peripheriqueSerieUsb();
};

void TestDorsalFirmata::cleanup()
{
    installerDorsal(nullptr);
    definirGestionnaireDefaut({});
}

void TestDorsalFirmata::ouverture_data()
{
    QTest::addColumn<bool>("annonce");
    QTest::addColumn<bool>("repondVersion");
    QTest::addColumn<bool>("repondNom");
    QTest::addColumn<bool>("repondCapacites");
    QTest::addColumn<int>("mineure");
    QTest::addColumn<int>("derniereBroche");
    QTest::addColumn<QByteArray>("bruit");
    QTest::addColumn<QString>("refus");      // "" when it opens; else a word of the reason
    QTest::addColumn<QByteArray>("envoyes"); // everything the board received

    const QByteArray demandeVersion("\xF9", 1);
    const QByteArray demandeNom("\xF0\x79\xF7", 3);
    const QByteArray texte("Bonjour !\r\n");
    // A board that restarts on opening says its version and name by itself.
    QTest::newRow("annonce au démarrage")
        << true << true << true << true << 5 << 19 << QByteArray() << "" << CAPACITES + MODES;
    QTest::newRow("version 2.6") << true << true << true << true << 6 << 19 << QByteArray() << "" << CAPACITES + MODES;
    QTest::newRow("texte avant l'annonce")
        << true << true << true << true << 5 << 19 << texte << "" << CAPACITES + MODES;
    // One that did not restart is asked, and then asked for its name.
    QTest::newRow("demandée après l'attente") << false << true << true << true << 5 << 19 << QByteArray() << ""
                                              << demandeVersion + demandeNom + CAPACITES + MODES;
    // Not Firmata: asked once for its version, then nothing more.
    QTest::newRow("muette") << false << false << false << false << 5 << 19 << QByteArray() << "aucune réponse Firmata"
                            << demandeVersion;
    QTest::newRow("texte seulement") << false << false << false << false << 5 << 19 << texte << "aucune réponse Firmata"
                                     << demandeVersion;
    // The StandardFirmata of older IDEs: nothing sent needs more than 2.3.
    QTest::newRow("version 2.3") << true << true << true << true << 3 << 19 << QByteArray() << "" << CAPACITES + MODES;
    QTest::newRow("version 2.4") << true << true << true << true << 4 << 19 << QByteArray() << "" << CAPACITES + MODES;
    QTest::newRow("protocole trop ancien")
        << true << true << true << true << 2 << 19 << QByteArray() << "2.2" << QByteArray();
    QTest::newRow("sans nom") << false << true << false << true << 5 << 19 << QByteArray() << "nom"
                              << demandeVersion + demandeNom;
    QTest::newRow("sans description des broches")
        << true << true << true << false << 5 << 19 << QByteArray() << "broches" << CAPACITES;
    // The board's own digital outputs are named, for --broches.
    QTest::newRow("broche absente de la carte") << true << true << true << true << 5 << 9 << QByteArray()
                                                << "broche 10 (ligne D2) n'est pas une sortie numérique de la "
                                                   "carte ; ses sorties numériques sont les broches 2 à 9"
                                                << CAPACITES;
}

void TestDorsalFirmata::ouverture()
{
    QFETCH(bool, annonce);
    QFETCH(bool, repondVersion);
    QFETCH(bool, repondNom);
    QFETCH(bool, repondCapacites);
    QFETCH(int, mineure);
    QFETCH(int, derniereBroche);
    QFETCH(QByteArray, bruit);
    QFETCH(QString, refus);
    QFETCH(QByteArray, envoyes);

    FausseCarte::Comportement c;
    c.annonceAuDemarrage = annonce;
    c.repondVersion = repondVersion;
    c.repondNom = repondNom;
    c.repondCapacites = repondCapacites;
    c.mineure = mineure;
    c.derniereBroche = derniereBroche;
    c.bruit.assign(bruit.begin(), bruit.end());
    FausseCarte carte(c);
    QVERIFY(carte.valide());

    DorsalFirmata dorsal(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    const bool ouvert = dorsal.ouvrir();
    QCOMPARE(ouvert, refus.isEmpty());
    if (ouvert) {
        QCOMPARE(QString::fromStdString(dorsal.micrologiciel()), QStringLiteral("StandardFirmata 2.5"));
        std::uint8_t lu = 0xFF;
        QVERIFY(dorsal.lireDonnees(lu));
        QCOMPARE(lu, std::uint8_t(0));
    } else {
        const bool broche = refus.contains(QStringLiteral("sortie numérique"));
        QCOMPARE(dorsal.erreur(), broche ? ErreurPort::BrocheAbsente : ErreurPort::ReponseInattendue);
        const QString raison = QString::fromStdString(dorsal.errorString());
        QVERIFY2(raison.contains(refus), qPrintable(raison));
        // A board that is not opened takes no writes.
        QVERIFY(!dorsal.ecrireDonnees(1));
        QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    }
    dorsal.fermer();
    carte.attendre(std::size_t(envoyes.size()), 1s);
    QCOMPARE(enOctets(carte.recus()).toHex(' '), envoyes.toHex(' '));
}

void TestDorsalFirmata::ecritures_data()
{
    QTest::addColumn<Broches>("broches");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("ligne"); // what the board receives after the opening
    QTest::newRow("broches 8 à 11") << BROCHES_PAR_DEFAUT << QByteArray("\x00\x0F\xF5\x08", 4)
                                    << QByteArray("\x91\x00\x00\x91\x0F\x00\x91\x05\x00\x91\x08\x00", 12);
    // Just opened, the levels are unknown: every port is cleared first.
    QTest::newRow("sur deux ports") << Broches{6, 7, 8, 9} << QByteArray("\x0F\xF2", 2)
                                    << QByteArray("\x90\x00\x00\x91\x00\x00\x90\x40\x01\x91\x03\x00"
                                                  "\x90\x00\x01\x91\x00\x00",
                                                  18);
}

void TestDorsalFirmata::ecritures()
{
    QFETCH(Broches, broches);
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, ligne);
    FausseCarte carte;
    DorsalFirmata dorsal(carte.chemin(), broches, delaisCourts());
    QVERIFY(dorsal.ouvrir());
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size())));
    carte.oublier();
    for (const char o : octets) {
        QVERIFY(dorsal.ecrireDonnees(std::uint8_t(o)));
        // The byte last written, bits 4 to 7 included.
        std::uint8_t lu = 0;
        QVERIFY(dorsal.lireDonnees(lu));
        QCOMPARE(lu, std::uint8_t(o));
    }
    QVERIFY(carte.attendre(std::size_t(ligne.size())));
    QCOMPARE(enOctets(carte.recus()).toHex(' '), ligne.toHex(' '));
}

void TestDorsalFirmata::erreurSerie_data()
{
    QTest::addColumn<int>("serie");
    QTest::addColumn<int>("acces");
    QTest::addColumn<int>("attendue");
    QTest::addColumn<QString>("texte");
    const int permis = int(AccesPeripherique::Permis);
    QTest::newRow("absent") << int(QSerialPort::DeviceNotFoundError) << permis
                            << int(ErreurPort::PeripheriqueIntrouvable) << "le périphérique n'existe pas";
    // Qt's lock file of a missing device, held by another program.
    QTest::newRow("verrou d'un absent") << int(QSerialPort::PermissionError) << int(AccesPeripherique::Absent)
                                        << int(ErreurPort::PeripheriqueIntrouvable) << "le périphérique n'existe pas";
    QTest::newRow("refusé") << int(QSerialPort::PermissionError) << int(AccesPeripherique::Refuse)
                            << int(ErreurPort::PermissionRefusee) << "pas le droit";
    QTest::newRow("occupé") << int(QSerialPort::PermissionError) << permis << int(ErreurPort::PortOccupe)
                            << "un autre programme";
    QTest::newRow("déjà ouvert") << int(QSerialPort::OpenError) << permis << int(ErreurPort::PortOccupe)
                                 << "déjà ouvert";
    QTest::newRow("débranché") << int(QSerialPort::ResourceError) << permis << int(ErreurPort::ErreurEntreeSortie)
                               << "disparu";
    QTest::newRow("écriture") << int(QSerialPort::WriteError) << permis << int(ErreurPort::ErreurEntreeSortie)
                              << "écriture";
    QTest::newRow("lecture") << int(QSerialPort::ReadError) << permis << int(ErreurPort::ErreurEntreeSortie)
                             << "lecture";
    QTest::newRow("délai") << int(QSerialPort::TimeoutError) << permis << int(ErreurPort::DelaiDepasse)
                           << "ne lit plus";
    QTest::newRow("non ouvert") << int(QSerialPort::NotOpenError) << permis << int(ErreurPort::PeripheriqueNonOuvert)
                                << "pas ouvert";
    QTest::newRow("pas un port série") << int(QSerialPort::UnsupportedOperationError) << permis
                                       << int(ErreurPort::ErreurInconnue) << "liaison série";
    QTest::newRow("inconnue") << int(QSerialPort::UnknownError) << permis << int(ErreurPort::ErreurInconnue)
                              << "inconnue";
}

void TestDorsalFirmata::erreurSerie()
{
    QFETCH(int, serie);
    QFETCH(int, acces);
    QFETCH(int, attendue);
    QFETCH(QString, texte);
    const ErreurSerie e = traduireErreurSerie(QSerialPort::SerialPortError(serie), AccesPeripherique(acces));
    QCOMPARE(int(e.erreur), attendue);
    QVERIFY2(QString::fromStdString(e.texte).contains(texte), e.texte.c_str());
}

// An opening on a thread of its own, cut short while it waits for a board
// that does not answer: it ends at once, sent nothing and let the port go.
void TestDorsalFirmata::ouvertureInterrompue()
{
    FausseCarte::Comportement muette;
    muette.annonceAuDemarrage = false;
    muette.repondVersion = false;
    FausseCarte carte(muette);
    DelaisCarte lents;
    lents.demandeVersion = 30s;
    lents.ouverture = 60s;
    auto interruption = std::make_shared<Interruption>();
    DorsalFirmata dorsal(carte.chemin(), BROCHES_PAR_DEFAUT, lents, interruption);
    bool ouvert = true;
    OuvertureEnFond ouverture([&] { ouvert = dorsal.ouvrir(); }, interruption);
    QSignalSpy fin(&ouverture, &OuvertureEnFond::terminee);
    // The event loop runs meanwhile.
    QVERIFY(!fin.wait(200));
    QVERIFY(!ouverture.finie());
    ouverture.interrompre();
    QVERIFY(fin.wait(10000));
    QVERIFY(ouverture.finie());
    QVERIFY(!ouvert);
    QVERIFY2(QString::fromStdString(dorsal.errorString()).contains(QStringLiteral("interrompue")),
             dorsal.errorString().c_str());
    QVERIFY(!dorsal.ecrireDonnees(1));
    QVERIFY(carte.recus().empty());
    QSerialPort libre;
    libre.setPortName(QString::fromStdString(carte.chemin()));
    QVERIFY(libre.open(QIODevice::ReadWrite));
}

void TestDorsalFirmata::peripheriqueAbsent()
{
    DorsalFirmata dorsal("/dev/ttyACM-absent", BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(!dorsal.ouvrir());
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueIntrouvable);
    QVERIFY(QString::fromStdString(dorsal.errorString()).contains(QStringLiteral("/dev/ttyACM-absent")));
}

// "firmata:" paths are followed through links; what they lead to must be a
// character device under /dev, and nothing else is ever opened. /dev/shm is
// the one place under /dev where a test can make files and links.
void TestDorsalFirmata::cheminSuiviJusquAuPeripherique_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("refus"); // "" when it opens; else a word of the reason
    QTest::newRow("lien vers la carte") << "lien-carte"
                                        << "";
    QTest::newRow("lien vers un fichier hors de /dev") << "lien-fichier"
                                                       << "un fichier ordinaire, pas un périphérique série";
    QTest::newRow("fichier dans /dev") << "fichier"
                                       << "c'est un fichier ordinaire, pas un périphérique série";
    QTest::newRow("dossier") << "dossier"
                             << "c'est un dossier";
    QTest::newRow("lien cassé") << "lien-casse"
                                << "n'existe pas";
    QTest::newRow("périphérique qui n'est pas une liaison série") << "null"
                                                                  << "réglages d'une liaison série";
}

void TestDorsalFirmata::cheminSuiviJusquAuPeripherique()
{
    QFETCH(QString, cas);
    QFETCH(QString, refus);
    QTemporaryDir dev(QStringLiteral("/dev/shm/moteur-test-XXXXXX"));
    if (!dev.isValid())
        QSKIP("/dev/shm n'accepte pas de fichiers ici");
    QTemporaryDir ailleurs;
    const QByteArray contenu("ne pas toucher\n");
    const QString fichier = ailleurs.filePath(QStringLiteral("fichier"));
    {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    FausseCarte carte;
    QString chemin = dev.filePath(cas);
    if (cas == QLatin1String("lien-carte"))
        QVERIFY(QFile::link(QString::fromStdString(carte.chemin()), chemin));
    else if (cas == QLatin1String("lien-fichier"))
        QVERIFY(QFile::link(fichier, chemin));
    else if (cas == QLatin1String("fichier"))
        QVERIFY(QFile::copy(fichier, chemin));
    else if (cas == QLatin1String("dossier"))
        QVERIFY(QDir(dev.path()).mkdir(cas));
    else if (cas == QLatin1String("lien-casse"))
        QVERIFY(QFile::link(ailleurs.filePath(QStringLiteral("absent")), chemin));
    else
        chemin = QStringLiteral("/dev/null");

    DorsalFirmata dorsal(chemin.toStdString(), BROCHES_PAR_DEFAUT, delaisCourts());
    const bool ouvert = dorsal.ouvrir();
    const QString raison = QString::fromStdString(dorsal.errorString());
    QVERIFY2(ouvert == refus.isEmpty(), qPrintable(raison));
    if (ouvert) {
        QCOMPARE(dorsal.nom(), chemin.toStdString());
        QVERIFY(dorsal.ecrireDonnees(0x03));
        QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size() + 3)));
        return;
    }
    QVERIFY2(raison.contains(refus), qPrintable(raison));
    QVERIFY2(raison.contains(chemin), qPrintable(raison));
    // Nothing was written anywhere.
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), contenu);
    QVERIFY(!carte.attendre(1, 100ms));
}

void TestDorsalFirmata::portDejaPris()
{
    FausseCarte carte;
    DorsalFirmata premier(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(premier.ouvrir());
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size())));
    const std::size_t avant = carte.recus().size();
    DorsalFirmata second(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(!second.ouvrir());
    QCOMPARE(second.erreur(), ErreurPort::PortOccupe);
    // In French throughout: none of the serial library's own wording.
    const QString raison = QString::fromStdString(second.errorString());
    QVERIFY2(raison.contains(QStringLiteral("un autre programme l'a déjà ouvert")), qPrintable(raison));
    for (const char *anglais : {"error", "lock", "device", "Permission"})
        QVERIFY2(!raison.contains(QLatin1String(anglais), Qt::CaseInsensitive), qPrintable(raison));
    // The first still drives the board, and the second sent nothing.
    QVERIFY(premier.ecrireDonnees(0x03));
    QVERIFY(carte.attendre(avant + 3));
    QCOMPARE(enOctets(carte.recus()).mid(int(avant)).toHex(' '), QByteArray("91 03 00"));
}

void TestDorsalFirmata::debrancheeEnCours()
{
    FausseCarte carte;
    DorsalFirmata dorsal(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(dorsal.ouvrir());
    QVERIFY(dorsal.ecrireDonnees(0x05));
    carte.debrancher();
    for (int fois = 0; fois < 2; ++fois) {
        QVERIFY(!dorsal.ecrireDonnees(0x0A));
        QCOMPARE(dorsal.erreur(), ErreurPort::ErreurEntreeSortie);
        const QString raison = QString::fromStdString(dorsal.errorString());
        QVERIFY2(raison.contains(QStringLiteral("débranchée")), qPrintable(raison));
        QVERIFY2(raison.contains(QStringLiteral("gardent leurs derniers niveaux")), qPrintable(raison));
    }
    // The read still gives what the program last put on the pins.
    std::uint8_t lu = 0;
    QVERIFY(dorsal.lireDonnees(lu));
    QCOMPARE(lu, std::uint8_t(0x05));
}

// The port's lock is never held while a write waits for the board: a
// toggle's read comes back while a run's write is stuck on a board that
// stopped reading.
void TestDorsalFirmata::lectureSansAttendreUneCarteQuiNeLitPlus()
{
    FausseCarte carte;
    DelaisCarte delais = delaisCourts();
    delais.ecriture = 20s; // the stuck write stays stuck until the board reads again
    auto dorsal = std::make_unique<DorsalFirmata>(carte.chemin(), BROCHES_PAR_DEFAUT, delais);
    QVERIFY(dorsal->ouvrir());
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size())));
    installerDorsal(std::move(dorsal));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0x09));
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size() + 3)));
    carte.oublier();

    carte.arreterLecture();
    std::atomic<pid_t> tid{0};
    std::atomic<bool> ecrite{false}, reussie{false};
    std::thread ecrivain([&] {
        tid = ::gettid();
        reussie = DlPortWritePortUchar(ADRESSE_PORT, 0x05);
        ecrite = true;
    });
    QTRY_VERIFY(tid != 0 && endormi(tid));
    // Should the read wait for the write, the board reads again after 5 s,
    // which this test then sees, instead of hanging for the write's 20 s.
    std::atomic<bool> repris{false}, fini{false};
    std::thread secours([&] {
        for (int i = 0; i < 500 && !fini; ++i)
            std::this_thread::sleep_for(10ms);
        if (!fini) {
            repris = true;
            carte.reprendreLecture();
        }
    });
    const std::optional<std::uint8_t> lu = DlPortReadPortUchar(ADRESSE_PORT);
    const bool reprisAvantLaLecture = repris;
    const bool ecriteAvantLaLecture = ecrite;
    fini = true;
    secours.join();
    carte.reprendreLecture();
    ecrivain.join();

    QVERIFY2(!reprisAvantLaLecture, "the read waited for the board");
    QVERIFY(!ecriteAvantLaLecture);
    // What is on the pins until the write is through.
    QCOMPARE(lu, std::optional<std::uint8_t>(0x09));
    // Once the board reads again, the write goes through, whole.
    QVERIFY(reussie);
    QVERIFY(carte.attendre(3));
    QCOMPARE(enOctets(carte.recus()).toHex(' '), QByteArray("91 05 00"));
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::optional<std::uint8_t>(0x05));
}

// Writes that time out on a board that stopped reading fail, are never
// recorded, and never reach the board later, even those queued behind the
// first; the board then counts as lost, as one pulled out.
void TestDorsalFirmata::ecrituresEnDelaiJamaisEnvoyees()
{
    FausseCarte carte;
    DelaisCarte delais = delaisCourts();
    delais.ecriture = 300ms;
    auto dorsal = std::make_unique<DorsalFirmata>(carte.chemin(), BROCHES_PAR_DEFAUT, delais);
    QVERIFY(dorsal->ouvrir());
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size())));
    installerDorsal(std::move(dorsal));
    std::mutex verrou;
    QStringList raisons;
    QList<ErreurPort> erreurs;
    definirGestionnaireDefaut([&](ErreurPort erreur, const std::string &, const std::string &raison) {
        std::lock_guard<std::mutex> garde(verrou);
        raisons << QString::fromStdString(raison);
        erreurs << erreur;
    });
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0x0F));
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size() + 3)));
    carte.oublier();
    const std::uint64_t inscrites = journalEcritures().total();

    carte.arreterLecture();
    std::vector<std::thread> ecrivains;
    std::atomic<int> reussies{0};
    for (std::uint8_t octet = 1; octet <= 5; ++octet)
        ecrivains.emplace_back([&, octet] { reussies += DlPortWritePortUchar(ADRESSE_PORT, octet) ? 1 : 0; });
    for (std::thread &t : ecrivains)
        t.join();
    QCOMPARE(reussies.load(), 0);
    carte.reprendreLecture();
    QVERIFY2(!carte.attendre(1, 1000ms), enOctets(carte.recus()).toHex(' ').constData());
    QCOMPARE(journalEcritures().total(), inscrites);

    // Lost: a later write fails at once, says why, and sends nothing.
    QVERIFY(!DlPortWritePortUchar(ADRESSE_PORT, 0x06));
    QVERIFY(!carte.attendre(1, 300ms));
    QCOMPARE(journalEcritures().total(), inscrites);
    QCOMPARE(raisons.size(), 6);
    QCOMPARE(erreurs, QList<ErreurPort>(6, ErreurPort::DelaiDepasse));
    for (const QString &raison : std::as_const(raisons)) {
        QVERIFY2(raison.contains(QStringLiteral("ne lit plus")), qPrintable(raison));
        QVERIFY2(raison.contains(QStringLiteral("gardent leurs derniers niveaux")), qPrintable(raison));
    }
    // The read still gives what the pins hold.
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::optional<std::uint8_t>(0x0F));
}

void TestDorsalFirmata::fermerSansEcrire()
{
    FausseCarte carte;
    {
        DorsalFirmata dorsal(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
        QVERIFY(dorsal.ouvrir());
        QVERIFY(dorsal.ecrireDonnees(0x0F));
        QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size() + 3)));
        carte.oublier();
        dorsal.fermer();
        QVERIFY(!dorsal.ecrireDonnees(0));
    }
    QVERIFY(!carte.attendre(1, 300ms));
    // Free again: another opening takes it.
    DorsalFirmata encore(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(encore.ouvrir());
}

void TestDorsalFirmata::ecrituresDeDeuxFils()
{
    FausseCarte carte;
    auto dorsal = std::make_unique<DorsalFirmata>(carte.chemin(), BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY2(dorsal->ouvrir(), dorsal->errorString().c_str());
    QVERIFY(carte.attendre(std::size_t(CAPACITES.size() + MODES.size())));
    carte.oublier();
    installerDorsal(std::move(dorsal));

    // The interface thread toggles while a worker thread runs, as during a
    // sequence: every write arrives whole.
    constexpr int N = 200;
    std::thread travailleur([] {
        for (int i = 0; i < N; ++i)
            DlPortWritePortUchar(ADRESSE_PORT, 0x03);
    });
    for (int i = 0; i < N; ++i)
        QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0x0C));
    travailleur.join();

    QVERIFY(carte.attendre(std::size_t(2 * N * 3)));
    const QByteArray recus = enOctets(carte.recus());
    QCOMPARE(recus.size(), 2 * N * 3);
    int trois = 0, douze = 0;
    for (int i = 0; i < recus.size(); i += 3) {
        const QByteArray m = recus.mid(i, 3);
        if (m == QByteArray("\x91\x03\x00", 3))
            ++trois;
        else if (m == QByteArray("\x91\x0C\x00", 3))
            ++douze;
        else
            QFAIL(qPrintable(
                QStringLiteral("message mêlé à l'octet %1 : %2").arg(i).arg(QString::fromLatin1(m.toHex(' ')))));
    }
    QCOMPARE(trois, N);
    QCOMPARE(douze, N);
}

void TestDorsalFirmata::autoNOuvreQueLesCartesArduino()
{
    FausseCarte autre; // a serial device of another maker, speaking Firmata too
    FausseCarte arduino;
    PortSerie p1{autre.chemin(), "ttyUSB0", "Imprimante 3D", "Autre", std::uint16_t(0x1A86), std::uint16_t(0x7523)};
    PortSerie p2{"/dev/ttyS0", "ttyS0", "", "", std::nullopt, std::nullopt};
    PortSerie p3{arduino.chemin(), "ttyACM0", "Arduino Uno", "Arduino", std::uint16_t(0x2341), std::uint16_t(0x0043)};
    QStringList essayes;
    const FabriqueCarte fabrique = [&](const std::string &chemin) {
        essayes << QString::fromStdString(chemin);
        return std::make_unique<DorsalFirmata>(chemin, BROCHES_PAR_DEFAUT, delaisCourts());
    };

    auto carte = ouvrirCarteArduino({p1, p2, p3}, fabrique);
    QVERIFY(carte);
    QCOMPARE(carte->nom(), arduino.chemin());
    QCOMPARE(essayes, QStringList{QString::fromStdString(arduino.chemin())});
    QVERIFY(!autre.attendre(1, 200ms));
    QCOMPARE(identiteUsb(p3), QStringLiteral("2341:0043"));
    QVERIFY(identiteArduino(PortSerie{"", "", "", "", std::uint16_t(0x2A03), std::nullopt}));

    // No Arduino identity answering: nothing.
    carte.reset();
    QVERIFY(!ouvrirCarteArduino({p1, p2}, fabrique));
}

void TestDorsalFirmata::peripheriqueSerieUsb_data()
{
    QTest::addColumn<QStringList>("noeuds");
    QTest::addColumn<bool>("present");
    QTest::newRow("rien") << QStringList{} << false;
    QTest::newRow("ports série du PC seulement") << QStringList{"ttyS0", "ttyS1", "tty0", "ptmx"} << false;
    QTest::newRow("une carte CDC") << QStringList{"ttyS0", "ttyACM0"} << true;
    QTest::newRow("un adaptateur USB-série") << QStringList{"tty1", "ttyUSB3"} << true;
    QTest::newRow("un nom qui ne fait que ressembler") << QStringList{"ttyAC", "usbttyUSB0"} << false;
}

// --port auto reads the system's list of serial ports only when a USB serial
// device is there for a board to be on.
void TestDorsalFirmata::peripheriqueSerieUsb()
{
    QFETCH(QStringList, noeuds);
    QFETCH(bool, present);
    QTemporaryDir dev;
    QVERIFY(dev.isValid());
    for (const QString &noeud : noeuds) {
        QFile f(dev.filePath(noeud));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(peripheriqueSerieUsbPresent(QFile::encodeName(dev.path()).constData()), present);
    // A folder that cannot be read hides nothing: the list is read.
    QVERIFY(peripheriqueSerieUsbPresent(QFile::encodeName(dev.filePath(QStringLiteral("absent"))).constData()));
}

QTEST_GUILESS_MAIN(TestDorsalFirmata)
#include "test_dorsal_firmata.moc"
