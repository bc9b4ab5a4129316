// The trace follows the journal on its own thread: whatever its output does
// (full, closed), writes and runs go on, and the program is told in French.
#include "modele/sequence.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/processus.h"
#include "port/registre_simule.h"
#include "port/trace.h"

#include <QtTest>

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace moteur;

namespace {

// A pipe whose ends are closed with the test.
struct Tuyau
{
    int lecture = -1;
    int ecriture = -1;
    Tuyau()
    {
        int b[2];
        if (::pipe(b) == 0) {
            lecture = b[0];
            ecriture = b[1];
        }
    }
    ~Tuyau()
    {
        fermerLecture();
        if (ecriture >= 0)
            ::close(ecriture);
    }
    void fermerLecture()
    {
        if (lecture >= 0)
            ::close(lecture);
        lecture = -1;
    }
    // Fills the pipe (made small) so that a writer is stuck until it is read.
    void remplir()
    {
        ::fcntl(ecriture, F_SETPIPE_SZ, 4096);
        const int drapeaux = ::fcntl(ecriture, F_GETFL);
        ::fcntl(ecriture, F_SETFL, drapeaux | O_NONBLOCK);
        const char bourrage[256] = {};
        while (::write(ecriture, bourrage, sizeof bourrage) > 0) {
        }
        ::fcntl(ecriture, F_SETFL, drapeaux);
    }
    // Starts reading everything that comes, on a thread of its own.
    void lireEnFond()
    {
        lecteur_ = std::thread([this] {
            char tampon[65536];
            ssize_t n;
            while ((n = ::read(lecture, tampon, sizeof tampon)) > 0)
                lu_.append(tampon, int(n));
        });
    }
    // Closes the writing end and returns all that was read, the filling
    // taken out.
    QByteArray finir()
    {
        if (!lecteur_.joinable())
            lireEnFond();
        ::close(ecriture);
        ecriture = -1;
        lecteur_.join();
        return lu_.replace('\0', "");
    }

private:
    std::thread lecteur_;
    QByteArray lu_;
};

// The process's C locale set to `nom` for the life of the object.
class LocaleC
{
public:
    explicit LocaleC(const char *nom) : avant_(std::setlocale(LC_ALL, nullptr)), prise_(std::setlocale(LC_ALL, nom)) {}
    ~LocaleC() { std::setlocale(LC_ALL, avant_.c_str()); }
    bool prise() const { return prise_; }

private:
    std::string avant_;
    bool prise_;
};

} // namespace

class TestTrace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void ligneTrace_data();
    void ligneTrace();
    void uneLigneParEcritureAuMomentDeLEcriture();
    void sortiePleineNeRetientPasUneExecution();
    void pertesComptees();
    void pasEnRetardAnnonce();
    void sortieFermee();
};

void TestTrace::initTestCase()
{
    // As the program does first: a closed pipe is an error, not the end.
    preparerProcessus();
}

void TestTrace::cleanup()
{
    installerDorsal(nullptr);
}

void TestTrace::ligneTrace_data()
{
    QTest::addColumn<QByteArray>("localeC");
    QTest::addColumn<qint64>("ns");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("attendu");
    // The toolkit sets the process's locale from the session: a French one
    // must not bring its decimal comma into the trace.
    for (const char *locale : {"C.UTF-8", "fr_FR.UTF-8"}) {
        const auto ligne = [locale](const char *nom) -> QTestData & {
            return QTest::addRow("%s, %s", nom, locale) << QByteArray(locale);
        };
        ligne("exemple") << qint64(1000250000) << 0x0F << "1000.250\t0F";
        ligne("zéro") << qint64(0) << 0 << "0.000\t00";
        ligne("arrondi à la microseconde") << qint64(12345600) << 0xF1 << "12.346\tF1";
        ligne("arrondi à la seconde") << qint64(999999600) << 0x05 << "1000.000\t05";
        ligne("sous la demi-microseconde") << qint64(7000499) << 0xA0 << "7.000\tA0";
        ligne("une heure") << qint64(3600000000001) << 0xFF << "3600000.000\tFF";
    }
}

void TestTrace::ligneTrace()
{
    QFETCH(QByteArray, localeC);
    QFETCH(qint64, ns);
    QFETCH(int, octet);
    QFETCH(QString, attendu);
    const LocaleC locale(localeC.constData());
    QVERIFY2(locale.prise(), "locale missing: scripts/deps generates fr_FR.UTF-8");
    QCOMPARE(QString::fromStdString(moteur::ligneTrace(ns, std::uint8_t(octet))), attendu);
    QCOMPARE(QString::fromStdString(lignePertes(12)), QStringLiteral("# 12 écritures perdues"));
    QCOMPARE(QString::fromStdString(ligneRetard(RetardPas{151, 1500012600})),
             QStringLiteral("# pas 151 en retard de 1500.013 ms"));
}

void TestTrace::uneLigneParEcritureAuMomentDeLEcriture()
{
    // Lines timed at the write, not at the printing: the writes are made
    // while the output is stuck and printed later with their own times.
    installerDorsal(std::make_unique<RegistreSimule>());
    Tuyau tuyau;
    tuyau.remplir();
    const auto debut = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    auto trace = std::make_unique<Trace>(tuyau.ecriture, debut, journalEcritures());
    DlPortWritePortUchar(ADRESSE_PORT, 0x0C);
    DlPortReadPortUchar(ADRESSE_PORT);
    DlPortWritePortUchar(ADRESSE_PORT, 0x00);
    const double msEcriture
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tuyau.lireEnFond();
    trace.reset();
    const QStringList lignes = QString::fromLatin1(tuyau.finir()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), 2);
    const QRegularExpression forme(QStringLiteral("^(\\d+\\.\\d{3})\\t([0-9A-F]{2})$"));
    const QRegularExpressionMatch premiere = forme.match(lignes[0]);
    QVERIFY2(premiere.hasMatch(), qPrintable(lignes[0]));
    QCOMPARE(premiere.captured(2), QStringLiteral("0C"));
    QVERIFY(lignes[1].endsWith(QStringLiteral("\t00")));
    QVERIFY(premiere.captured(1).toDouble() >= 1000.0);
    QVERIFY(premiere.captured(1).toDouble() <= msEcriture);
}

void TestTrace::sortiePleineNeRetientPasUneExecution()
{
    // A reader that does not read: a delay-0 run goes on writing, a stop
    // request (Escape) ends it with 0 on the lines, and the trace itself
    // gives up within a second at the end.
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    Tuyau tuyau;
    tuyau.remplir();
    Tuyau erreurs;
    auto trace = std::make_unique<Trace>(tuyau.ecriture, std::chrono::steady_clock::now(), journalEcritures(),
                                         erreurs.ecriture);
    const std::uint64_t avant = journalEcritures().total();
    ArretSequence arret;
    CadenceReelle cadence;
    FinSequence fin = FinSequence::Terminee;
    std::thread execution([&] {
        fin = jouerSequence(PlanSequence{{2, 4, 3, 12}, 1e12, std::chrono::milliseconds(0)}, cadence, arret);
    });
    // Far more writes than the pipe can hold lines.
    while (journalEcritures().total() - avant < 100000)
        std::this_thread::yield();
    arret.demander();
    execution.join();
    QCOMPARE(fin, FinSequence::Arretee);
    QCOMPARE(registre->valeur(), std::uint8_t(0));
    QCOMPARE(int(journalEcritures().derniere()->octet), 0);
    trace.reset();
    QVERIFY(QString::fromUtf8(erreurs.finir()).contains(QStringLiteral("la trace s'arrête")));
}

void TestTrace::pertesComptees()
{
    // Stuck behind a full output, the trace falls more than a journal behind:
    // it says how many writes it lost, and every write is either printed or
    // counted.
    JournalEcritures journal(16);
    Tuyau tuyau;
    tuyau.remplir();
    {
        Trace trace(tuyau.ecriture, std::chrono::steady_clock::now(), journal);
        for (int i = 0; i < 1000; ++i)
            journal.consigner(std::uint8_t(i));
        tuyau.lireEnFond();
        // Let it print, then end: the destructor prints what is left.
        QTRY_VERIFY(trace.lignesEcrites() > 0);
    }
    const QByteArray texte = tuyau.finir();
    int ecritures = 0, perdues = 0, lignesPertes = 0;
    const QRegularExpression perte(QStringLiteral("^# (\\d+) écritures perdues$"));
    for (const QString &ligne : QString::fromUtf8(texte).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = perte.match(ligne);
        if (m.hasMatch()) {
            perdues += m.captured(1).toInt();
            ++lignesPertes;
        } else {
            ++ecritures;
        }
    }
    QVERIFY(lignesPertes >= 1);
    QCOMPARE(ecritures + perdues, 1000);
}

void TestTrace::pasEnRetardAnnonce()
{
    // A comment line, as for the writes lost, just before the late step's
    // own line; every other write gets its line alone.
    JournalEcritures journal(16);
    Tuyau tuyau;
    const auto debut = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
    {
        Trace trace(tuyau.ecriture, debut, journal);
        journal.consigner(2, 100'010'000'000);
        journal.consigner(4, 101'510'250'000, RetardPas{2, 1'500'250'000});
        journal.consigner(3, 101'520'250'000);
        journal.consigner(0, 101'600'000'000, RetardPas{4, 70'000'000});
    }
    QCOMPARE(QString::fromUtf8(tuyau.finir()), QStringLiteral("10.000\t02\n"
                                                              "# pas 2 en retard de 1500.250 ms\n"
                                                              "1510.250\t04\n"
                                                              "1520.250\t03\n"
                                                              "# pas 4 en retard de 70.000 ms\n"
                                                              "1600.000\t00\n"));
}

void TestTrace::sortieFermee()
{
    // Nobody reads any more (`--trace | head -1`): one French line on the
    // error output, the trace stops, the program and its writes go on.
    installerDorsal(std::make_unique<RegistreSimule>());
    Tuyau tuyau;
    tuyau.fermerLecture();
    Tuyau erreurs;
    Trace trace(tuyau.ecriture, std::chrono::steady_clock::now(), journalEcritures(), erreurs.ecriture);
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 5));
    QTRY_VERIFY(!trace.active());
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 6));
    ::close(erreurs.ecriture);
    erreurs.ecriture = -1;
    char tampon[512] = {};
    const ssize_t n = ::read(erreurs.lecture, tampon, sizeof tampon - 1);
    const QString message = QString::fromUtf8(tampon, int(n));
    QCOMPARE(message.count('\n'), 1);
    QVERIFY2(message.contains(QStringLiteral("sa sortie a été fermée")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestTrace)
#include "test_trace.moc"
