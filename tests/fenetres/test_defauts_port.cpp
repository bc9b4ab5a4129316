// A real ppdev back end whose device starts failing while the program runs:
// inside a toggle and inside a sequence run, nothing may pass for done.
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/defaut_port.h"
#include "fenetres/form1/form1.h"
#include "port/ppdev.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

using namespace moteur;

namespace {

// A device node in memory: every ioctl works until the n-th data write,
// which fails with EIO, as would a port whose adapter went away.
struct Peripherique
{
    std::uint8_t donnees = 0;
    int ecritures = 0;
    int echecALaEcriture = -1; // 1 = the first write fails
    int ecrituresReussies = 0;

    AppelsPpdev appels()
    {
        AppelsPpdev a;
        a.ouvrir = [](const char *, int) { return 7; };
        a.fermer = [](int) { return 0; };
        a.ioctl = [this](int, unsigned long requete, void *argument) {
            if (requete == PPWDATA) {
                if (++ecritures == echecALaEcriture || (echecALaEcriture > 0 && ecritures > echecALaEcriture)) {
                    errno = EIO;
                    return -1;
                }
                donnees = *static_cast<unsigned char *>(argument);
                ++ecrituresReussies;
            } else if (requete == PPRDATA) {
                *static_cast<unsigned char *>(argument) = donnees;
            }
            return 0;
        };
        return a;
    }
};

// The device above behind the real ppdev back end, installed, with the
// program's fault messages listened to.
struct Montage
{
    explicit Montage(int echecALaEcriture)
    {
        peripherique.echecALaEcriture = echecALaEcriture;
        auto dorsal = std::make_unique<DorsalPpdev>("/dev/parport0", peripherique.appels());
        ouvert = dorsal->ouvrir();
        installerDorsal(std::move(dorsal));
        signaleur.installer();
    }

    Peripherique peripherique;
    bool ouvert = false;
    SignaleurDefauts signaleur;
    QSignalSpy signale{&signaleur, &SignaleurDefauts::defautSignale};
};

} // namespace

class TestDefautsPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { appliquerApparence(); }
    void cleanup()
    {
        installerDorsal(nullptr);
        definirGestionnaireDefaut({});
    }
    void defautPendantUneBascule_data();
    void defautPendantUneBascule();
    void defautPendantUneSequence();
};

void TestDefautsPort::defautPendantUneBascule_data()
{
    QTest::addColumn<int>("echec");
    // Write 1 is the start-up's 0; write 2 the first toggle.
    QTest::newRow("première bascule") << 2;
    QTest::newRow("deuxième bascule") << 3;
}

void TestDefautsPort::defautPendantUneBascule()
{
    QFETCH(int, echec);
    Montage m(echec);
    QVERIFY(m.ouvert);

    Form1 form1;
    auto *d0 = form1.findChild<QPushButton *>(QStringLiteral("D0"));
    auto *d3 = form1.findChild<QPushButton *>(QStringLiteral("D3"));
    d0->click();
    d3->click();

    // The toggle that failed shows what the lines still hold.
    const bool d0Passe = echec > 2;
    QCOMPARE(d0->text(), d0Passe ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(d3->text(), QStringLiteral("0"));
    QCOMPARE(form1.findChild<QLineEdit *>(QStringLiteral("Text1_3"))->text(), QStringLiteral("0"));
    QCOMPARE(int(m.peripherique.donnees), d0Passe ? 1 : 0);

    QTRY_COMPARE(m.signale.count(), 1);
    const QString message = m.signale.at(0).at(0).toString();
    QVERIFY2(message.contains(QStringLiteral("/dev/parport0")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Input/output error")), qPrintable(message));
}

void TestDefautsPort::defautPendantUneSequence()
{
    Montage m(-1);
    QVERIFY(m.ouvert);

    Form1 form1;
    form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    Commande *commande = form1.commande();
    const QStringList pas = {"2", "4", "3", "12"};
    for (int n = 0; n < 4; ++n)
        commande->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(n))->setText(pas[n]);
    commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    commande->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1000000"));
    // The start-up's 0 is write 1; the run fails at its third step.
    m.peripherique.echecALaEcriture = 4;

    QSignalSpy fin(commande, &Commande::executionTerminee);
    auto *executer = commande->findChild<QPushButton *>(QStringLiteral("Command1"));
    executer->click();
    QVERIFY(fin.wait(10000));
    QVERIFY(executer->isEnabled());
    QVERIFY(!commande->executionEnCours());
    // Nothing after the failing write: the run stopped there.
    QCOMPARE(m.peripherique.ecrituresReussies, 3);
    QCOMPARE(m.peripherique.ecritures, 4);
    QTRY_COMPARE(m.signale.count(), 1);
    QVERIFY(m.signale.at(0).at(0).toString().contains(QStringLiteral("/dev/parport0")));
}

QTEST_MAIN(TestDefautsPort)
#include "test_defauts_port.moc"
