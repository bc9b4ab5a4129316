#include "port/choix.h"
#include "port/port.h"
#include "port/registre_simule.h"
#include "port/trace.h"

#include <QtTest>

using namespace moteur;

class TestPort : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void registreRelitLeDernierOctet();
    void sansDorsalLesAccesEchouent();
    void adresseAutreQueLePortRefusee();
    void observateurVoitChaqueEcriture();
    void ligneTrace_data();
    void ligneTrace();
    void observateurTraceEcritUneLigne();
    void choixPort_data();
    void choixPort();
    void creerDorsalAuto();
};

void TestPort::cleanup()
{
    installerDorsal(nullptr);
    definirObservateurEcriture({});
    definirGestionnaireDefaut({});
}

void TestPort::registreRelitLeDernierOctet()
{
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::uint8_t(0));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0xA5));
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::uint8_t(0xA5));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0xA5));
    QCOMPARE(registre->valeur(), std::uint8_t(0xA5));
    QCOMPARE(registre->nombreEcritures(), std::uint64_t(2));
    QVERIFY(derniereOperationReussie());
}

void TestPort::sansDorsalLesAccesEchouent()
{
    QList<ErreurPort> defauts;
    definirGestionnaireDefaut([&](ErreurPort e, const std::string &, const std::string &) { defauts << e; });
    QVERIFY(!DlPortWritePortUchar(ADRESSE_PORT, 1));
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT), std::uint8_t(0));
    QVERIFY(!derniereOperationReussie());
    QCOMPARE(defauts, (QList<ErreurPort>{ErreurPort::PeripheriqueNonOuvert, ErreurPort::PeripheriqueNonOuvert}));
}

void TestPort::adresseAutreQueLePortRefusee()
{
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    QVERIFY(!DlPortWritePortUchar(0x379, 0xFF));
    QCOMPARE(registre->nombreEcritures(), std::uint64_t(0));
    QVERIFY(!derniereOperationReussie());
}

void TestPort::observateurVoitChaqueEcriture()
{
    installerDorsal(std::make_unique<RegistreSimule>());
    QList<int> vus;
    definirObservateurEcriture([&](std::uint8_t o) { vus << o; });
    DlPortWritePortUchar(ADRESSE_PORT, 3);
    DlPortReadPortUchar(ADRESSE_PORT);
    DlPortWritePortUchar(ADRESSE_PORT, 0);
    QCOMPARE(vus, (QList<int>{3, 0}));
}

void TestPort::ligneTrace_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("exemple") << 1000.25 << 0x0F << "1000.250\t0F";
    QTest::newRow("zéro") << 0.0 << 0 << "0.000\t00";
    QTest::newRow("octet haut") << 12.3456 << 0xF1 << "12.346\tF1";
}

void TestPort::ligneTrace()
{
    QFETCH(double, ms);
    QFETCH(int, octet);
    QFETCH(QString, attendu);
    QCOMPARE(QString::fromStdString(moteur::ligneTrace(ms, std::uint8_t(octet))), attendu);
}

void TestPort::observateurTraceEcritUneLigne()
{
    std::FILE *f = std::tmpfile();
    QVERIFY(f);
    installerDorsal(std::make_unique<RegistreSimule>());
    definirObservateurEcriture(observateurTrace(f, std::chrono::steady_clock::now()));
    DlPortWritePortUchar(ADRESSE_PORT, 0x0C);
    DlPortWritePortUchar(ADRESSE_PORT, 0x00);
    std::rewind(f);
    char tampon[256] = {};
    const size_t lu = std::fread(tampon, 1, sizeof tampon - 1, f);
    std::fclose(f);
    const QStringList lignes = QString::fromLatin1(tampon, int(lu)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), 2);
    const QRegularExpression forme(QStringLiteral("^\\d+\\.\\d{3}\\t[0-9A-F]{2}$"));
    QVERIFY2(forme.match(lignes[0]).hasMatch(), qPrintable(lignes[0]));
    QVERIFY(lignes[0].endsWith("\t0C"));
    QVERIFY(lignes[1].endsWith("\t00"));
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
}

QTEST_GUILESS_MAIN(TestPort)
#include "test_port.moc"
