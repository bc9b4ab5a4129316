/*
 * Checks the ppdev port backend by handing DorsalPpdev fake open, ioctl and close functions from
 * FauxPort. FauxPort records each call in order, can fail the n-th call of a named step with a
 * chosen errno, and can hold PPCLAIM until it is released. The tests check the order of calls, how
 * each errno is classed and worded, and that every failure closes what was opened. They also cover
 * EINTR retry, the claim timeout, fault reporting through the DlPort functions, real calls on
 * files that are not ports, and the filtering of device names. cleanup() clears the process-wide
 * backend and fault handler after each test.
 */
#include "port/port.h"
#include "port/ppdev.h"

#include <QtTest>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

using namespace moteur;

namespace {

// The fake's open returns FD. Any ioctl or close on another descriptor gets " mauvais fd" added to
// its journal entry, so a wrong descriptor breaks the compared journal.
const char *const CHEMIN = "/dev/parport0";
const int FD = 7;

// These names serve both as journal entries and as the step names matched against etapeEnEchec.
// Any other request shows as "ioctl" plus its code in hex.
QString nomRequete(unsigned long requete)
{
    switch (requete) {
    case PPEXCL:
        return "PPEXCL";
    case PPCLAIM:
        return "PPCLAIM";
    case PPRELEASE:
        return "PPRELEASE";
    case PPDATADIR:
        return "PPDATADIR";
    case PPWDATA:
        return "PPWDATA";
    case PPRDATA:
        return "PPRDATA";
    }
    return QString("ioctl %1").arg(requete, 0, 16);
}

// A parallel port in memory that records every call, in order, and fails
// or blocks where a test asks. The claim may call it from another thread.
struct FauxPort : std::enable_shared_from_this<FauxPort>
{
    // Guards every field below, since the fakes may run on the claim's thread while the test reads
    // them; `change` is signalled on each record and on liberer().
    std::mutex verrou;
    std::condition_variable change;
    QStringList appels;
    // Flags from the last ouvrir call, checked against O_RDWR | O_CLOEXEC.
    int drapeauxOuverture = 0;
    // Last byte taken by PPWDATA, handed back by PPRDATA.
    unsigned char donnees = 0;

    // The `occurrence`-th call named `etapeEnEchec` fails with `numero`.
    QString etapeEnEchec;
    // Counted from 1: with 3, the first two matching calls succeed and the third fails.
    int occurrence = 1;
    int numero = 0;
    // Only the name equal to etapeEnEchec is counted, since the && stops first. Once past
    // `occurrence` the count never matches again, so a step fails once and then works.
    QHash<QString, int> vus;

    // PPCLAIM waits for liberer(), then succeeds unless `revendicationTardiveEchoue`.
    bool bloquerRevendication = false;
    // Never reset, so after one liberer() every later blocked claim goes straight through.
    bool libere = false;
    bool revendicationTardiveEchoue = false;

    // Sets the flag under the lock before notifying, so a waiting PPCLAIM cannot miss the wake-up.
    void liberer()
    {
        std::lock_guard<std::mutex> garde(verrou);
        libere = true;
        change.notify_all();
    }

    // Waits until `appel` has been recorded; false after a generous bound.
    bool attendreAppel(const QString &appel)
    {
        std::unique_lock<std::mutex> garde(verrou);
        // The predicate's value is returned, so false means the call was still missing after 20
        // seconds.
        return change.wait_for(garde, std::chrono::seconds(20), [&] { return appels.contains(appel); });
    }

    QStringList journal()
    {
        std::lock_guard<std::mutex> garde(verrou);
        // Returns a copy, a snapshot the test can compare while another thread keeps appending.
        return appels;
    }

    void effacer()
    {
        std::lock_guard<std::mutex> garde(verrou);
        appels.clear();
    }

    // Records `appel` under the lock; true when it must fail.
    bool noter(std::unique_lock<std::mutex> &, const QString &nom, const QString &appel)
    {
        // The caller must hold verrou, as the lock parameter shows. The entry is logged even for a
        // failing call, and errno is set before returning true so the backend reads it as after a
        // real call.
        appels << appel;
        change.notify_all();
        if (nom == etapeEnEchec && ++vus[nom] == occurrence) {
            errno = numero;
            return true;
        }
        return false;
    }

    // The fakes keep the port alive: a claim thread may outlive the test's
    // own reference.
    AppelsPpdev appelsFaux()
    {
        AppelsPpdev a;
        // Each fake holds a shared_ptr to the port, which therefore must be owned by one
        // (make_shared in every test). Otherwise shared_from_this throws.
        auto self = shared_from_this();
        a.ouvrir = [this, self](const char *chemin, int drapeaux) {
            std::unique_lock<std::mutex> garde(verrou);
            drapeauxOuverture = drapeaux;
            // Fails like open: -1 with errno set, else the fake descriptor.
            return noter(garde, "open", QString("open %1").arg(chemin)) ? -1 : FD;
        };
        a.ioctl = [this, self](int fd, unsigned long requete, void *argument) {
            std::unique_lock<std::mutex> garde(verrou);
            const QString nom = nomRequete(requete);
            // Entry is the name, plus the int argument for PPDATADIR and the byte as two
            // lower-case hex digits for PPWDATA, e.g. 0xA6 gives "PPWDATA a6".
            QString appel = nom;
            if (fd != FD)
                appel += QString(" mauvais fd %1").arg(fd);
            if (requete == PPDATADIR)
                appel += QString(" %1").arg(*static_cast<int *>(argument));
            if (requete == PPWDATA)
                appel += QString(" %1").arg(*static_cast<unsigned char *>(argument), 2, 16, QChar('0'));
            // The wait releases the lock, so journal() and liberer() still work. Nothing is
            // recorded until release, which is why revendicationBloquee first sees only open and
            // PPEXCL.
            if (requete == PPCLAIM && bloquerRevendication) {
                change.wait(garde, [&] { return libere; });
                // The late refusal logs and fails with EIO on its own, whatever etapeEnEchec says.
                if (revendicationTardiveEchoue) {
                    appels << appel;
                    change.notify_all();
                    errno = EIO;
                    return -1;
                }
            }
            // Checked before the data effects, so a failed PPWDATA leaves donnees unchanged.
            if (noter(garde, nom, appel))
                return -1;
            if (requete == PPWDATA)
                donnees = *static_cast<unsigned char *>(argument);
            if (requete == PPRDATA)
                *static_cast<unsigned char *>(argument) = donnees;
            return 0;
        };
        a.fermer = [this, self](int fd) {
            std::unique_lock<std::mutex> garde(verrou);
            // Close is always logged and always returns 0.
            noter(garde, "close", fd == FD ? "close" : QString("close mauvais fd %1").arg(fd));
            return 0;
        };
        return a;
    }
};

// Releases a blocked claim however the test ends, so no thread is left
// waiting on a fixture that is gone.
struct Liberation
{
    std::shared_ptr<FauxPort> port;
    // Declared after the port in the test, so it runs first when the test ends, even after an
    // early return from a failed QVERIFY.
    ~Liberation() { port->liberer(); }
};

QString systeme(int numero)
{
    // Text of the number in the current locale; every expected message ends with it in
    // parentheses.
    return QString::fromLocal8Bit(std::strerror(numero));
}

} // namespace

// Lets ErreurPort be a QTest data column and be read by QFETCH.
Q_DECLARE_METATYPE(ErreurPort)

class TestPpdev : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void ordreDesAppels();
    void destructeurRelacheSansEcrire();
    void avantOuvertureRienNestAppele();
    void echecOuverture_data();
    void echecOuverture();
    void echecEnUsage_data();
    void echecEnUsage();
    void interruptionReprise();
    void revendicationBloquee_data();
    void revendicationBloquee();
    void faceSignaleLeDefautUneFois();
    void appelsReels_data();
    void appelsReels();
    void peripheriquesParmi_data();
    void peripheriquesParmi();
    void peripheriquesPresentsSontDesPeripheriques();
};

void TestPpdev::cleanup()
{
    // Both are process-wide; without this, the backend installed by faceSignaleLeDefautUneFois
    // would stay for later tests.
    installerDorsal(nullptr);
    definirGestionnaireDefaut({});
}

// Opening is open, PPEXCL, then PPCLAIM. Opening twice adds nothing, and closing twice releases
// and closes once. After closing, writes fail without any call. Reopening turns the lines to
// output again.
void TestPpdev::ordreDesAppels()
{
    auto port = std::make_shared<FauxPort>();
    DorsalPpdev dorsal(CHEMIN, port->appelsFaux());

    QVERIFY(dorsal.ouvrir());
    QCOMPARE(port->journal(), (QStringList{"open /dev/parport0", "PPEXCL", "PPCLAIM"}));
    QCOMPARE(port->drapeauxOuverture, O_RDWR | O_CLOEXEC);
    QCOMPARE(dorsal.erreur(), ErreurPort::AucuneErreur);
    QVERIFY(dorsal.ouvrir()); // already open: nothing more
    QCOMPARE(port->journal().size(), 3);

    port->effacer();
    QVERIFY(dorsal.ecrireDonnees(0x05));
    QVERIFY(dorsal.ecrireDonnees(0xA6));
    std::uint8_t lu = 0;
    QVERIFY(dorsal.lireDonnees(lu));
    // 0xA6 comes back because the fake returns the last byte written.
    QCOMPARE(lu, std::uint8_t(0xA6));
    // The lines are turned to output once, just before the first byte.
    QCOMPARE(port->journal(), (QStringList{"PPDATADIR 0", "PPWDATA 05", "PPWDATA a6", "PPRDATA"}));

    port->effacer();
    dorsal.fermer();
    dorsal.fermer();
    QCOMPARE(port->journal(), (QStringList{"PPRELEASE", "close"}));
    QVERIFY(!dorsal.ecrireDonnees(1));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);

    // Opened again, the new claim turns the lines to output again.
    port->effacer();
    QVERIFY(dorsal.ouvrir());
    QVERIFY(dorsal.ecrireDonnees(0));
    QCOMPARE(port->journal(), (QStringList{"open /dev/parport0", "PPEXCL", "PPCLAIM", "PPDATADIR 0", "PPWDATA 00"}));
}

// Destruction releases and closes without writing any byte, so the port keeps 0x09. An object
// never opened makes no call at all.
void TestPpdev::destructeurRelacheSansEcrire()
{
    auto port = std::make_shared<FauxPort>();
    {
        DorsalPpdev dorsal(CHEMIN, port->appelsFaux());
        QVERIFY(dorsal.ouvrir());
        QVERIFY(dorsal.ecrireDonnees(0x09));
        port->effacer();
    }
    QCOMPARE(port->journal(), (QStringList{"PPRELEASE", "close"}));
    QCOMPARE(port->donnees, (unsigned char)0x09);

    port->effacer();
    {
        DorsalPpdev jamaisOuvert(CHEMIN, port->appelsFaux());
    }
    QVERIFY(port->journal().isEmpty());
}

void TestPpdev::avantOuvertureRienNestAppele()
{
    auto port = std::make_shared<FauxPort>();
    DorsalPpdev dorsal(CHEMIN, port->appelsFaux());
    std::uint8_t lu = 0x55;
    QVERIFY(!dorsal.lireDonnees(lu));
    // A failed read leaves its argument untouched, so 0x55 stays.
    QCOMPARE(lu, std::uint8_t(0x55));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    QVERIFY(!dorsal.ecrireDonnees(3));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    QVERIFY(QString::fromStdString(dorsal.errorString()).contains(CHEMIN));
    dorsal.fermer();
    QVERIFY(port->journal().isEmpty());
}

void TestPpdev::echecOuverture_data()
{
    QTest::addColumn<QString>("etape");
    QTest::addColumn<int>("numero");
    QTest::addColumn<ErreurPort>("erreur");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("appels");

    const QStringList ouverture{"open /dev/parport0"};
    // A failure after open closes the descriptor, without PPRELEASE since no claim was held. A
    // failed open has nothing to close.
    const QStringList exclusivite{"open /dev/parport0", "PPEXCL", "close"};
    const QStringList prise{"open /dev/parport0", "PPEXCL", "PPCLAIM", "close"};
    // errno classes as shown: ENOENT, ENODEV and ENXIO are "introuvable"; EACCES and EPERM are
    // permission; EBUSY is occupé; ETIMEDOUT is délai. EMFILE, ENOTTY and EIO fall to
    // entrée-sortie. The text names the step that failed.
    QTest::newRow("open ENOENT") << "open" << ENOENT << ErreurPort::PeripheriqueIntrouvable
                                 << "périphérique introuvable à l'ouverture de" << ouverture;
    QTest::newRow("open ENODEV") << "open" << ENODEV << ErreurPort::PeripheriqueIntrouvable
                                 << "périphérique introuvable à l'ouverture de" << ouverture;
    QTest::newRow("open ENXIO") << "open" << ENXIO << ErreurPort::PeripheriqueIntrouvable
                                << "périphérique introuvable à l'ouverture de" << ouverture;
    QTest::newRow("open EACCES") << "open" << EACCES << ErreurPort::PermissionRefusee
                                 << "permission refusée à l'ouverture de" << ouverture;
    QTest::newRow("open EPERM") << "open" << EPERM << ErreurPort::PermissionRefusee
                                << "permission refusée à l'ouverture de" << ouverture;
    QTest::newRow("open EBUSY") << "open" << EBUSY << ErreurPort::PortOccupe
                                << "port occupé par un autre programme à l'ouverture de" << ouverture;
    QTest::newRow("open EMFILE") << "open" << EMFILE << ErreurPort::ErreurEntreeSortie
                                 << "erreur d'entrée-sortie à l'ouverture de" << ouverture;
    QTest::newRow("PPEXCL EBUSY") << "PPEXCL" << EBUSY << ErreurPort::PortOccupe
                                  << "port occupé par un autre programme à la demande d'accès exclusif à"
                                  << exclusivite;
    QTest::newRow("PPEXCL ENOTTY") << "PPEXCL" << ENOTTY << ErreurPort::ErreurEntreeSortie
                                   << "erreur d'entrée-sortie à la demande d'accès exclusif à" << exclusivite;
    QTest::newRow("PPCLAIM ENXIO") << "PPCLAIM" << ENXIO << ErreurPort::PeripheriqueIntrouvable
                                   << "périphérique introuvable à la prise de" << prise;
    QTest::newRow("PPCLAIM EBUSY") << "PPCLAIM" << EBUSY << ErreurPort::PortOccupe
                                   << "port occupé par un autre programme à la prise de" << prise;
    QTest::newRow("PPCLAIM ETIMEDOUT") << "PPCLAIM" << ETIMEDOUT << ErreurPort::DelaiDepasse
                                       << "le port ne s'est pas libéré à temps à la prise de" << prise;
    QTest::newRow("PPCLAIM EIO") << "PPCLAIM" << EIO << ErreurPort::ErreurEntreeSortie
                                 << "erreur d'entrée-sortie à la prise de" << prise;
}

void TestPpdev::echecOuverture()
{
    QFETCH(QString, etape);
    QFETCH(int, numero);
    QFETCH(ErreurPort, erreur);
    QFETCH(QString, texte);
    QFETCH(QStringList, appels);

    auto port = std::make_shared<FauxPort>();
    port->etapeEnEchec = etape;
    port->numero = numero;
    DorsalPpdev dorsal(CHEMIN, port->appelsFaux());

    QVERIFY(!dorsal.ouvrir());
    QCOMPARE(dorsal.erreur(), erreur);
    // Message is text, path, then the system text in parentheses.
    QCOMPARE(QString::fromStdString(dorsal.errorString()),
             QString("%1 /dev/parport0 (%2)").arg(texte, systeme(numero)));
    // Whatever was opened is closed again, and nothing is written.
    QCOMPARE(port->journal(), appels);
    // After a failed opening the object counts as not open, and a write makes no call, so the
    // journal is unchanged.
    QVERIFY(!dorsal.ecrireDonnees(1));
    QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    QCOMPARE(port->journal(), appels);
}

void TestPpdev::echecEnUsage_data()
{
    QTest::addColumn<QString>("etape");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("numero");
    QTest::addColumn<ErreurPort>("erreur");
    QTest::addColumn<QString>("texte");

    // occurrence picks which PPWDATA fails; "sens EIO" fails PPDATADIR, so the first write fails
    // before any PPWDATA.
    QTest::newRow("1re écriture EIO") << "PPWDATA" << 1 << EIO << ErreurPort::ErreurEntreeSortie
                                      << "erreur d'entrée-sortie à l'écriture sur";
    QTest::newRow("3e écriture EIO") << "PPWDATA" << 3 << EIO << ErreurPort::ErreurEntreeSortie
                                     << "erreur d'entrée-sortie à l'écriture sur";
    QTest::newRow("écriture ENODEV") << "PPWDATA" << 2 << ENODEV << ErreurPort::PeripheriqueIntrouvable
                                     << "périphérique introuvable à l'écriture sur";
    QTest::newRow("sens EIO") << "PPDATADIR" << 1 << EIO << ErreurPort::ErreurEntreeSortie
                              << "erreur d'entrée-sortie au réglage en sortie des lignes de";
    QTest::newRow("lecture EIO") << "PPRDATA" << 1 << EIO << ErreurPort::ErreurEntreeSortie
                                 << "erreur d'entrée-sortie à la lecture de";
}

// Writes 1, 2, 3, reads back, writes 4: the failing call reports, the port
// stays claimed and the next call works again.
void TestPpdev::echecEnUsage()
{
    QFETCH(QString, etape);
    QFETCH(int, occurrence);
    QFETCH(int, numero);
    QFETCH(ErreurPort, erreur);
    QFETCH(QString, texte);

    auto port = std::make_shared<FauxPort>();
    port->etapeEnEchec = etape;
    port->occurrence = occurrence;
    port->numero = numero;
    DorsalPpdev dorsal(CHEMIN, port->appelsFaux());
    QVERIFY(dorsal.ouvrir());

    const QString raison = QString("%1 /dev/parport0 (%2)").arg(texte, systeme(numero));
    int echecs = 0;
    QStringList raisons;
    // Each result must be a success with AucuneErreur, so a success clears the previous error, or
    // a failure with the expected code. A QCOMPARE here leaves only the lambda.
    const auto noter = [&](bool reussi) {
        if (!reussi) {
            ++echecs;
            QCOMPARE(dorsal.erreur(), erreur);
            raisons << QString::fromStdString(dorsal.errorString());
        } else {
            QCOMPARE(dorsal.erreur(), ErreurPort::AucuneErreur);
        }
    };
    for (std::uint8_t octet : {1, 2, 3})
        noter(dorsal.ecrireDonnees(octet));
    std::uint8_t lu = 0;
    noter(dorsal.lireDonnees(lu));
    noter(dorsal.ecrireDonnees(4));
    QCOMPARE(echecs, 1);
    QCOMPARE(raisons, QStringList{raison});

    const QStringList journal = port->journal();
    QVERIFY(!journal.contains("PPRELEASE"));
    QVERIFY(!journal.contains("close"));
    // The port stays claimed: the write of 4 is the last call and succeeded.
    QCOMPARE(journal.last(), QString("PPWDATA 04"));
    QCOMPARE(port->donnees, (unsigned char)4);
    // Lines are turned to output before any byte goes out, even after a failed try.
    const int premiereEcriture = journal.indexOf(QRegularExpression("PPWDATA .*"));
    QVERIFY(premiereEcriture > 0);
    // With "sens EIO" the journal shows PPDATADIR failing, then retried just before "PPWDATA 02".
    QCOMPARE(journal.at(premiereEcriture - 1), QString("PPDATADIR 0"));
}

void TestPpdev::interruptionReprise()
{
    auto port = std::make_shared<FauxPort>();
    port->etapeEnEchec = "PPCLAIM";
    port->numero = EINTR;
    DorsalPpdev dorsal(CHEMIN, port->appelsFaux());
    QVERIFY(dorsal.ouvrir());
    // PPCLAIM fails once with EINTR and is tried again, so opening succeeds with two claims
    // logged.
    QCOMPARE(port->journal(), (QStringList{"open /dev/parport0", "PPEXCL", "PPCLAIM", "PPCLAIM"}));
}

void TestPpdev::revendicationBloquee_data()
{
    QTest::addColumn<bool>("echoueTard");
    QTest::addColumn<QStringList>("apresLiberation");
    // A claim obtained late is released and then closed. One refused late is only closed, since
    // nothing was claimed.
    QTest::newRow("obtenu tard") << false << QStringList{"PPCLAIM", "PPRELEASE", "close"};
    QTest::newRow("refusé tard") << true << QStringList{"PPCLAIM", "close"};
}

// Another program holds the port: the opening gives up after the delay, and
// the claim, when it finally returns, lets the port go without a write.
void TestPpdev::revendicationBloquee()
{
    QFETCH(bool, echoueTard);
    QFETCH(QStringList, apresLiberation);

    auto port = std::make_shared<FauxPort>();
    port->bloquerRevendication = true;
    port->revendicationTardiveEchoue = echoueTard;
    Liberation liberation{port};
    {
        // Third argument is the claim delay. After 50 ms ouvrir gives up with DelaiDepasse while
        // the fake still holds PPCLAIM.
        DorsalPpdev dorsal(CHEMIN, port->appelsFaux(), std::chrono::milliseconds(50));
        QVERIFY(!dorsal.ouvrir());
        QCOMPARE(dorsal.erreur(), ErreurPort::DelaiDepasse);
        const QString raison = QString::fromStdString(dorsal.errorString());
        QVERIFY2(raison.startsWith("le port ne s'est pas libéré à temps à la prise de /dev/parport0"),
                 qPrintable(raison));
        QVERIFY(!dorsal.ecrireDonnees(7));
        QCOMPARE(dorsal.erreur(), ErreurPort::PeripheriqueNonOuvert);
    }
    // Destroying the object while the claim is pending has not closed the descriptor yet; the
    // close only comes after the claim returns.
    QCOMPARE(port->journal(), (QStringList{"open /dev/parport0", "PPEXCL"}));

    port->liberer();
    // The close is logged from another thread after liberer(), so the test waits for it before
    // comparing.
    QVERIFY(port->attendreAppel("close"));
    QCOMPARE(port->journal(), (QStringList{"open /dev/parport0", "PPEXCL"} + apresLiberation));
}

void TestPpdev::faceSignaleLeDefautUneFois()
{
    auto port = std::make_shared<FauxPort>();
    port->etapeEnEchec = "PPWDATA";
    port->numero = EIO;
    auto dorsal = std::make_unique<DorsalPpdev>(CHEMIN, port->appelsFaux());
    QVERIFY(dorsal->ouvrir());
    // From here the global DlPort functions go through this backend.
    installerDorsal(std::move(dorsal));

    QStringList defauts;
    definirGestionnaireDefaut([&](ErreurPort e, const std::string &nom, const std::string &raison) {
        defauts << QString("%1|%2|%3").arg(int(e)).arg(QString::fromStdString(nom), QString::fromStdString(raison));
    });
    // The first PPWDATA fails, so the write returns false and the handler gets one
    // "code|path|message" entry.
    QVERIFY(!DlPortWritePortUchar(ADRESSE_PORT, 0x0F));
    QCOMPARE(defauts, QStringList{QString("%1|/dev/parport0|erreur d'entrée-sortie à l'écriture sur /dev/parport0 (%2)")
                                      .arg(int(ErreurPort::ErreurEntreeSortie))
                                      .arg(systeme(EIO))});

    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0x0F));
    // The fake failed only once, so writing works again and reads back 0x0F. value_or(0) turns an
    // empty read into a mismatch.
    QCOMPARE(DlPortReadPortUchar(ADRESSE_PORT).value_or(0), std::uint8_t(0x0F));
    // The recovered write and the read added no new fault report.
    QCOMPARE(defauts.size(), 1);
}

namespace {
int descripteursOuverts()
{
    // Counts this process's open descriptors; compared before and after opening to show a failure
    // leaves none open.
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}
} // namespace

// The real system calls on files that are no parallel port: the failure is
// reported and no descriptor stays open.
void TestPpdev::appelsReels_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<ErreurPort>("erreur");
    QTest::addColumn<QString>("texte");
    // A missing path fails at open with ENOENT. /dev/null opens but refuses PPEXCL with ENOTTY,
    // which is classed as an entrée-sortie error.
    QTest::newRow("absent")
        << "/dev/parport987654" << ErreurPort::PeripheriqueIntrouvable
        << QString("périphérique introuvable à l'ouverture de /dev/parport987654 (%1)").arg(systeme(ENOENT));
    QTest::newRow("pas un port")
        << "/dev/null" << ErreurPort::ErreurEntreeSortie
        << QString("erreur d'entrée-sortie à la demande d'accès exclusif à /dev/null (%1)").arg(systeme(ENOTTY));
}

void TestPpdev::appelsReels()
{
    QFETCH(QString, chemin);
    QFETCH(ErreurPort, erreur);
    QFETCH(QString, texte);
    const int avant = descripteursOuverts();
    DorsalPpdev dorsal(chemin.toStdString());
    QVERIFY(!dorsal.ouvrir());
    QCOMPARE(dorsal.erreur(), erreur);
    QCOMPARE(QString::fromStdString(dorsal.errorString()), texte);
    QCOMPARE(descripteursOuverts(), avant);
}

void TestPpdev::peripheriquesParmi_data()
{
    QTest::addColumn<QStringList>("entrees");
    QTest::addColumn<QStringList>("attendus");
    // Only "parport" followed by digits is kept, as "/dev/" plus the name, ordered by number:
    // parport10 comes after parport2.
    QTest::newRow("aucun") << QStringList{".", "..", "lp0", "tty0"} << QStringList{};
    QTest::newRow("ordre numérique") << QStringList{"parport10", "parport2", "parport0", "parport1"}
                                     << QStringList{"/dev/parport0", "/dev/parport1", "/dev/parport2",
                                                    "/dev/parport10"};
    // A bare prefix, letters, a trailing letter, a sign or a capital letter all exclude a name.
    QTest::newRow("noms voisins écartés")
        << QStringList{"parport", "parportx", "parport1a", "parport-1", "Parport3", "parport3"}
        << QStringList{"/dev/parport3"};
    // A number longer than any 64-bit integer is still kept and ordered after 9.
    QTest::newRow("très grand numéro") << QStringList{"parport123456789012345678901234567890", "parport9"}
                                       << QStringList{"/dev/parport9", "/dev/parport123456789012345678901234567890"};
}

void TestPpdev::peripheriquesParmi()
{
    QFETCH(QStringList, entrees);
    QFETCH(QStringList, attendus);
    std::vector<std::string> noms;
    for (const QString &e : entrees)
        noms.push_back(e.toStdString());
    QStringList obtenus;
    for (const std::string &c : moteur::peripheriquesParmi(noms))
        obtenus << QString::fromStdString(c);
    QCOMPARE(obtenus, attendus);
}

void TestPpdev::peripheriquesPresentsSontDesPeripheriques()
{
    // Depends on the machine: with no ports found the loops do nothing and the test passes.
    const std::vector<std::string> presents = peripheriquesParalleles();
    for (const std::string &chemin : presents) {
        struct stat infos
        {};
        QVERIFY(::stat(chemin.c_str(), &infos) == 0);
        QVERIFY(S_ISCHR(infos.st_mode));
    }
    std::vector<std::string> noms;
    for (const std::string &chemin : presents)
        noms.push_back(chemin.substr(5));
    QCOMPARE(moteur::peripheriquesParmi(noms), presents);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPpdev)
#include "test_ppdev.moc"
