// The Firmata back end against a fake board on a pseudo-terminal: the exact
// bytes of the opening and of each write, the answers missing or wrong, a
// board pulled out while in use, writes from two threads.
#include "commun/fausse_carte.h"
#include "port/journal.h"
#include "port/port.h"
#include "port_serie/cartes.h"
#include "port_serie/dorsal_firmata.h"

#include <QtTest>

#include <thread>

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
    void erreurPourSerie_data();
    void erreurPourSerie();
    void peripheriqueAbsent();
    void portDejaPris();
    void debrancheeEnCours();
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
    QTest::newRow("annonce au démarrage") << true << true << true << true << 5 << 19 << QByteArray() << ""
                                          << CAPACITES + MODES;
    QTest::newRow("version 2.6") << true << true << true << true << 6 << 19 << QByteArray() << ""
                                 << CAPACITES + MODES;
    QTest::newRow("texte avant l'annonce") << true << true << true << true << 5 << 19 << texte << ""
                                           << CAPACITES + MODES;
    // One that did not restart is asked, and then asked for its name.
    QTest::newRow("demandée après l'attente") << false << true << true << true << 5 << 19 << QByteArray() << ""
                                              << demandeVersion + demandeNom + CAPACITES + MODES;
    // Not Firmata: asked once for its version, then nothing more.
    QTest::newRow("muette") << false << false << false << false << 5 << 19 << QByteArray()
                            << "aucune réponse Firmata" << demandeVersion;
    QTest::newRow("texte seulement") << false << false << false << false << 5 << 19 << texte
                                     << "aucune réponse Firmata" << demandeVersion;
    QTest::newRow("protocole trop ancien") << true << true << true << true << 3 << 19 << QByteArray() << "2.3"
                                           << QByteArray();
    QTest::newRow("sans nom") << false << true << false << true << 5 << 19 << QByteArray() << "nom"
                              << demandeVersion + demandeNom;
    QTest::newRow("sans description des broches") << true << true << true << false << 5 << 19 << QByteArray()
                                                   << "broches" << CAPACITES;
    QTest::newRow("broche absente de la carte") << true << true << true << true << 5 << 9 << QByteArray()
                                                << "broche 10" << CAPACITES;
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
        QCOMPARE(dorsal.erreur(), ErreurPort::ReponseInattendue);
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
    QTest::addColumn<QByteArray>("ligne");  // what the board receives after the opening
    QTest::newRow("broches 8 à 11") << BROCHES_PAR_DEFAUT << QByteArray("\x00\x0F\xF5\x08", 4)
                                    << QByteArray("\x91\x00\x00\x91\x0F\x00\x91\x05\x00\x91\x08\x00", 12);
    QTest::newRow("sur deux ports") << Broches{6, 7, 8, 9} << QByteArray("\x0F\xF2", 2)
                                    << QByteArray("\x90\x40\x01\x91\x03\x00\x90\x00\x01\x91\x00\x00", 12);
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

void TestDorsalFirmata::erreurPourSerie_data()
{
    QTest::addColumn<int>("serie");
    QTest::addColumn<int>("acces");
    QTest::addColumn<int>("attendue");
    const int permis = int(AccesPeripherique::Permis);
    QTest::newRow("absent") << int(QSerialPort::DeviceNotFoundError) << permis
                            << int(ErreurPort::PeripheriqueIntrouvable);
    // Qt's lock file of a missing device, held by another program.
    QTest::newRow("verrou d'un absent") << int(QSerialPort::PermissionError) << int(AccesPeripherique::Absent)
                                        << int(ErreurPort::PeripheriqueIntrouvable);
    QTest::newRow("refusé") << int(QSerialPort::PermissionError) << int(AccesPeripherique::Refuse)
                            << int(ErreurPort::PermissionRefusee);
    QTest::newRow("occupé") << int(QSerialPort::PermissionError) << permis << int(ErreurPort::PortOccupe);
    QTest::newRow("déjà ouvert") << int(QSerialPort::OpenError) << permis << int(ErreurPort::PortOccupe);
    QTest::newRow("débranché") << int(QSerialPort::ResourceError) << permis << int(ErreurPort::ErreurEntreeSortie);
    QTest::newRow("écriture") << int(QSerialPort::WriteError) << permis << int(ErreurPort::ErreurEntreeSortie);
    QTest::newRow("délai") << int(QSerialPort::TimeoutError) << permis << int(ErreurPort::DelaiDepasse);
    QTest::newRow("pas un port série") << int(QSerialPort::UnsupportedOperationError) << permis
                                       << int(ErreurPort::ErreurInconnue);
}

void TestDorsalFirmata::erreurPourSerie()
{
    QFETCH(int, serie);
    QFETCH(int, acces);
    QFETCH(int, attendue);
    QCOMPARE(int(moteur::erreurPourSerie(QSerialPort::SerialPortError(serie), AccesPeripherique(acces))), attendue);
}

void TestDorsalFirmata::peripheriqueAbsent()
{
    DorsalFirmata dorsal("/dev/ttyACM-absent", BROCHES_PAR_DEFAUT, delaisCourts());
    QVERIFY(!dorsal.ouvrir());
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueIntrouvable);
    QVERIFY(QString::fromStdString(dorsal.errorString()).contains(QStringLiteral("/dev/ttyACM-absent")));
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
            QFAIL(qPrintable(QStringLiteral("message mêlé à l'octet %1 : %2").arg(i).arg(QString::fromLatin1(m.toHex(' ')))));
    }
    QCOMPARE(trois, N);
    QCOMPARE(douze, N);
}

void TestDorsalFirmata::autoNOuvreQueLesCartesArduino()
{
    FausseCarte autre;  // a serial device of another maker, speaking Firmata too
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
