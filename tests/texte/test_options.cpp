/*
 * Tests the reading of the command line and the failure messages for a port or a board.
 * lireOptions returns the chosen port mode and path, the trace flag and the board's pins, or
 * nothing with a French message in its error argument. A refused command line must also give no
 * immediate request from demandeImmediate. messageEchecOuverture and messageEchecCarte must each
 * name the device, carry the system's reason and give the remedy that fits the error kind.
 */
#include "texte/messages_port.h"
#include "texte/options.h"

#include <QtTest>

using namespace moteur;

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void optionsCarte_data();
    void optionsCarte();
    void messageEchec_data();
    void messageEchec();
    void messageEchecCarte_data();
    void messageEchecCarte();
};

void TestOptions::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("trace");
    // With no option the mode is Auto, with no path and no trace.
    QTest::newRow("aucun") << QStringList{"prog"} << true << int(ModePort::Auto) << "" << false;
    QTest::newRow("simulation") << QStringList{"prog", "--port", "simulation"} << true << int(ModePort::Simulation)
                                << "" << false;
    // The "--port=value" form is read as well as a separate value.
    QTest::newRow("périphérique et trace") << QStringList{"prog", "--port=/dev/parport1", "--trace"} << true
                                           << int(ModePort::Peripherique) << "/dev/parport1" << true;
    // An arbitrary file is refused, while /dev/parport1 above is accepted as a device.
    QTest::newRow("fichier quelconque") << QStringList{"prog", "--port", "/etc/shadow"} << false << 0 << "" << false;
    QTest::newRow("valeur inconnue") << QStringList{"prog", "--port", "lpt1"} << false << 0 << "" << false;
    QTest::newRow("option inconnue") << QStringList{"prog", "--vite"} << false << 0 << "" << false;
    // --port as the last argument lacks its value, and a bare word with no option is unexpected.
    QTest::newRow("sans valeur") << QStringList{"prog", "--port"} << false << 0 << "" << false;
    QTest::newRow("argument en trop") << QStringList{"prog", "simulation"} << false << 0 << "" << false;
}

void TestOptions::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valide);
    QFETCH(int, mode);
    QFETCH(QString, chemin);
    QFETCH(bool, trace);
    QString erreur;
    const auto o = lireOptions(arguments, &erreur);
    QCOMPARE(o.has_value(), valide);
    if (!valide) {
        // French, and naming what was wrong.
        const QString fautif = arguments.last().startsWith(QLatin1String("--"))
                                       && arguments.last() != QLatin1String("--port")
                                   ? arguments.last().mid(2)
                                   : arguments.last();
        QVERIFY2(erreur.contains(fautif), qPrintable(erreur));
        // The message must also say why, using one of these three words.
        QVERIFY2(erreur.contains(QStringLiteral("inconnue")) || erreur.contains(QStringLiteral("manque"))
                     || erreur.contains(QStringLiteral("inattendu")),
                 qPrintable(erreur));
        QCOMPARE(demandeImmediate(arguments), std::nullopt);
        return;
    }
    // Enums are compared as int, and the path is converted from std::string to QString.
    QCOMPARE(int(o->choix.mode), mode);
    QCOMPARE(QString::fromStdString(o->choix.chemin), chemin);
    QCOMPARE(o->trace, trace);
}

void TestOptions::optionsCarte_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("attendu"); // the pins for D0-D3, or a word of the refusal
    // A board given without --broches gets pins 8, 9, 10, 11 for D0 to D3.
    QTest::newRow("carte") << QStringList{"prog", "--port", "firmata:/dev/ttyACM0"} << "8, 9, 10, 11";
    QTest::newRow("carte et broches") << QStringList{"prog", "--port", "firmata:/dev/ttyUSB0", "--broches", "2,3,4,5"}
                                      << "2, 3, 4, 5";
    // --broches is also accepted in Auto mode, in its "=" form.
    QTest::newRow("auto et broches") << QStringList{"prog", "--broches=4,5,6,7"} << "4, 5, 6, 7";
    // Pin 0 is refused because it belongs to the serial link; a repeated pin and pin 200 are
    // refused too, each with its own reason.
    QTest::newRow("broche de la liaison série")
        << QStringList{"prog", "--port", "firmata:/dev/ttyACM0", "--broches", "0,9,10,11"} << "liaison série";
    QTest::newRow("broche répétée") << QStringList{"prog", "--broches", "8,9,9,11"} << "deux fois";
    QTest::newRow("broche inconnue") << QStringList{"prog", "--broches", "8,9,10,200"} << "n'existe pas";
    QTest::newRow("broches sans valeur") << QStringList{"prog", "--broches"} << "manque la valeur de --broches";
    // --broches is refused with the simulation or a parallel port, because pins go only with a
    // board.
    QTest::newRow("broches et simulation")
        << QStringList{"prog", "--port", "simulation", "--broches", "8,9,10,11"} << "qu'avec une carte";
    QTest::newRow("broches et port parallèle")
        << QStringList{"prog", "--port", "/dev/parport0", "--broches", "8,9,10,11"} << "qu'avec une carte";
    // A board path outside /dev is refused as an unknown --port value.
    QTest::newRow("carte hors de /dev") << QStringList{"prog", "--port", "firmata:/home/eleve/x"}
                                        << "Valeur de --port inconnue";
}

void TestOptions::optionsCarte()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, attendu);
    QString erreur;
    const auto o = lireOptions(arguments, &erreur);
    // An accepted line is checked by its pins' text, and a refused one by a word of its message.
    if (o) {
        QCOMPARE(QString::fromStdString(texteBroches(o->broches)), attendu);
        return;
    }
    QVERIFY2(erreur.contains(attendu), qPrintable(erreur));
    // The value of --broches is never taken for --help or --version.
    QCOMPARE(demandeImmediate(arguments), std::nullopt);
}

void TestOptions::messageEchec_data()
{
    QTest::addColumn<int>("erreur");
    QTest::addColumn<QString>("remede");
    // Each error kind has its own remedy; a busy port and a timeout share the advice about another
    // program.
    QTest::newRow("permission") << int(ErreurPort::PermissionRefusee) << "groupe « lp »";
    QTest::newRow("absent") << int(ErreurPort::PeripheriqueIntrouvable) << "modprobe";
    QTest::newRow("occupé") << int(ErreurPort::PortOccupe) << "autre programme";
    QTest::newRow("délai") << int(ErreurPort::DelaiDepasse) << "autre programme";
}

void TestOptions::messageEchec()
{
    QFETCH(int, erreur);
    QFETCH(QString, remede);
    // The message must name the device, include the system's reason text and offer the simulated
    // register.
    const QString m = messageEchecOuverture(QStringLiteral("/dev/parport0"), ErreurPort(erreur),
                                            QStringLiteral("raison du système"));
    QVERIFY(m.contains(QStringLiteral("/dev/parport0")));
    QVERIFY(m.contains(QStringLiteral("raison du système")));
    QVERIFY2(m.contains(remede), qPrintable(m));
    QVERIFY(m.contains(QStringLiteral("registre simulé")));
}

void TestOptions::messageEchecCarte_data()
{
    QTest::addColumn<int>("erreur");
    QTest::addColumn<QString>("remede");
    QTest::addColumn<QString>("horsSujet"); // a remedy that would mislead here
    QTest::newRow("permission") << int(ErreurPort::PermissionRefusee) << "groupe « dialout »"
                                << "StandardFirmata";
    QTest::newRow("absente") << int(ErreurPort::PeripheriqueIntrouvable) << "branchée"
                             << "StandardFirmata";
    QTest::newRow("occupée") << int(ErreurPort::PortOccupe) << "moniteur série"
                             << "StandardFirmata";
    // A board that does not answer as expected is told to load StandardFirmata, not to change
    // --broches.
    QTest::newRow("pas Firmata") << int(ErreurPort::ReponseInattendue) << "StandardFirmata"
                                 << "--broches";
    // The board runs Firmata: loading it again would change nothing.
    QTest::newRow("broche absente") << int(ErreurPort::BrocheAbsente) << "--broches"
                                    << "StandardFirmata";
}

void TestOptions::messageEchecCarte()
{
    QFETCH(int, erreur);
    QFETCH(QString, remede);
    QFETCH(QString, horsSujet);
    // The moteur:: prefix is needed because the slot of the same name in this class would
    // otherwise hide the free function.
    const QString m = moteur::messageEchecCarte(QStringLiteral("/dev/ttyACM0"), ErreurPort(erreur),
                                                QStringLiteral("raison du système"));
    QVERIFY(m.contains(QStringLiteral("/dev/ttyACM0")));
    QVERIFY(m.contains(QStringLiteral("raison du système")));
    QVERIFY2(m.contains(remede), qPrintable(m));
    // The remedy meant for another error must not appear.
    QVERIFY2(!m.contains(horsSujet), qPrintable(m));
    QVERIFY(m.contains(QStringLiteral("continuer avec le registre simulé")));
    // A board's message never mentions the parallel port.
    QVERIFY(!m.contains(QStringLiteral("parallèle")));
}

QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
