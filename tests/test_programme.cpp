// The program as a user starts it: without a display, with its standard
// output closed, with a trace that nobody reads, and ended by a signal.
#include "commun/fausse_carte.h"

#include <QtTest>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Processus
{
    pid_t pid = -1;
    int sortie = -1;  // its standard output, when asked for
    int erreurs = -1; // its standard error
};

enum class Sortie { Tuyau, Fermee };

// Variables set (a value) or removed (null) in the program's environment.
using Environnement = QList<QPair<QByteArray, QByteArray>>;

// Starts the program with `arguments` in an environment without any display
// unless `plateforme` names one.
Processus lancer(const QStringList &arguments, const char *plateforme, Sortie sortie = Sortie::Tuyau,
                 const Environnement &environnement = {})
{
    int so[2], se[2];
    if (::pipe(so) != 0 || ::pipe(se) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(se[1], 2);
        if (sortie == Sortie::Tuyau)
            ::dup2(so[1], 1);
        else
            ::close(1);
        for (int d : {so[0], so[1], se[0], se[1]})
            ::close(d);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        if (plateforme)
            ::setenv("QT_QPA_PLATFORM", plateforme, 1);
        for (const auto &[nom, valeur] : environnement) {
            if (valeur.isNull())
                ::unsetenv(nom.constData());
            else
                ::setenv(nom.constData(), valeur.constData(), 1);
        }
        std::vector<std::string> textes{PROGRAMME};
        for (const QString &a : arguments)
            textes.push_back(a.toStdString());
        std::vector<char *> argv;
        for (std::string &t : textes)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        ::execv(PROGRAMME, argv.data());
        ::_exit(127);
    }
    ::close(so[1]);
    ::close(se[1]);
    return {pid, so[0], se[0]};
}

// Everything left on `descripteur` until its end.
QByteArray toutLire(int descripteur)
{
    QByteArray tout;
    char tampon[4096];
    ssize_t n;
    while ((n = ::read(descripteur, tampon, sizeof tampon)) > 0)
        tout.append(tampon, int(n));
    ::close(descripteur);
    return tout;
}

// One line from `descripteur`, waiting at most `ms`.
QByteArray ligne(int descripteur, int ms)
{
    QByteArray l;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char c;
    while (std::chrono::steady_clock::now() < fin) {
        pollfd p{descripteur, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        if (::read(descripteur, &c, 1) != 1)
            break;
        if (c == '\n')
            return l;
        l.append(c);
    }
    return l;
}

// The program catches `signal` (its handler is installed). Before the exec
// the child is still a copy of this test, with the test library's handlers.
bool attrape(pid_t pid, int signal)
{
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()
        != QFileInfo(QStringLiteral(PROGRAMME)).canonicalFilePath())
        return false;
    QFile statut(QStringLiteral("/proc/%1/status").arg(pid));
    if (!statut.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &l : statut.readAll().split('\n'))
        if (l.startsWith("SigCgt:"))
            return (l.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Exit status, or -signal when it was killed; waits 20 s at most.
int attendreFin(pid_t pid)
{
    int statut = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, &statut, WNOHANG) == pid)
            return WIFEXITED(statut) ? WEXITSTATUS(statut) : -WTERMSIG(statut);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &statut, 0);
    return -1000;
}

} // namespace

class TestProgramme : public QObject
{
    Q_OBJECT
private slots:
    void aideEtVersionSansAffichage_data();
    void aideEtVersionSansAffichage();
    void sansAffichage();
    void optionInconnue();
    void signalAuReposSansEcriture_data();
    void signalAuReposSansEcriture();
    void signalPendantLAttenteDeLaCarte_data();
    void signalPendantLAttenteDeLaCarte();
    void sortieStandardFermee();
    void traceEnFrancais_data();
    void traceEnFrancais();
};

void TestProgramme::aideEtVersionSansAffichage_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("--help") << "--help"
                            << "Utilisation : moteur-pas-a-pas [options]";
    QTest::newRow("-h") << "-h"
                        << "--port <choix>";
    QTest::newRow("--help-all") << "--help-all"
                                << "Affiche cette aide.";
    QTest::newRow("--version") << "--version"
                               << "moteur-pas-a-pas " MOTEUR_VERSION;
    QTest::newRow("-v") << "-v"
                        << "moteur-pas-a-pas " MOTEUR_VERSION;
}

void TestProgramme::aideEtVersionSansAffichage()
{
    QFETCH(QString, option);
    QFETCH(QString, attendu);
    const Processus p = lancer({option}, nullptr);
    const QString sortie = QString::fromUtf8(toutLire(p.sortie));
    const QString erreurs = QString::fromUtf8(toutLire(p.erreurs));
    QCOMPARE(attendreFin(p.pid), 0);
    QVERIFY2(sortie.contains(attendu), qPrintable(sortie));
    QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs));
    // French throughout: none of the toolkit's English wording.
    for (const char *anglais : {"Usage", "Options:", "Displays"})
        QVERIFY2(!sortie.contains(QLatin1String(anglais)), anglais);
}

void TestProgramme::sansAffichage()
{
    // No abort, no core: a French reason and how to fix it, status 1.
    const Processus p = lancer({QStringLiteral("--port"), QStringLiteral("simulation"), QStringLiteral("--trace")},
                               nullptr);
    const QByteArray sortie = toutLire(p.sortie);
    const QString erreurs = QString::fromUtf8(toutLire(p.erreurs));
    QCOMPARE(attendreFin(p.pid), 1);
    QVERIFY2(erreurs.contains(QStringLiteral("aucun affichage graphique")), qPrintable(erreurs));
    QVERIFY2(erreurs.contains(QStringLiteral("ssh -X")), qPrintable(erreurs));
    QVERIFY2(!erreurs.contains(QStringLiteral("could not connect")), qPrintable(erreurs));
    // Nothing was written to the port: the trace printed nothing.
    QVERIFY(sortie.isEmpty());
}

void TestProgramme::optionInconnue()
{
    const Processus p = lancer({QStringLiteral("--vitesse")}, "offscreen");
    toutLire(p.sortie);
    const QString erreurs = QString::fromUtf8(toutLire(p.erreurs));
    QCOMPARE(attendreFin(p.pid), 2);
    QVERIFY2(erreurs.contains(QStringLiteral("Option inconnue : « vitesse »")), qPrintable(erreurs));
}

// At rest an end signal ends the program as "Quitter" does: status 0 and
// nothing written after the start-up 0.
void TestProgramme::signalAuReposSansEcriture_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestProgramme::signalAuReposSansEcriture()
{
    QFETCH(int, signal);
    const Processus p = lancer({QStringLiteral("--port"), QStringLiteral("simulation"), QStringLiteral("--trace")},
                               "offscreen");
    const QByteArray premiere = ligne(p.sortie, 20000);
    QVERIFY2(premiere.endsWith("\t00"), premiere.constData());
    QTRY_VERIFY_WITH_TIMEOUT(attrape(p.pid, signal), 20000);
    ::kill(p.pid, signal);
    const QByteArray reste = toutLire(p.sortie);
    toutLire(p.erreurs);
    QCOMPARE(attendreFin(p.pid), 0);
    QVERIFY2(reste.isEmpty(), reste.constData());
}

// While start-up waits for a board (up to 5 s, before any window), an end
// signal ends the program at once: status 0, nothing written to the port,
// and the board not even asked for its version (which comes after 2 s).
void TestProgramme::signalPendantLAttenteDeLaCarte_data()
{
    signalAuReposSansEcriture_data();
}

void TestProgramme::signalPendantLAttenteDeLaCarte()
{
    QFETCH(int, signal);
    moteur::FausseCarte::Comportement muette;
    muette.annonceAuDemarrage = false;
    muette.repondVersion = false;
    moteur::FausseCarte carte(muette);
    QVERIFY(carte.valide());
    const Processus p = lancer({QStringLiteral("--port"),
                                QStringLiteral("firmata:%1").arg(QString::fromStdString(carte.chemin())),
                                QStringLiteral("--trace")},
                               "offscreen");
    QTRY_VERIFY_WITH_TIMEOUT(attrape(p.pid, signal), 20000);
    ::kill(p.pid, signal);
    const QByteArray sortie = toutLire(p.sortie);
    const QString erreurs = QString::fromUtf8(toutLire(p.erreurs));
    QCOMPARE(attendreFin(p.pid), 0);
    QVERIFY2(sortie.isEmpty(), sortie.constData());
    // The board's threads ended in order: none left running at the end.
    QVERIFY2(!erreurs.contains(QStringLiteral("QThread")), qPrintable(erreurs));
    QVERIFY(carte.recus().empty());
}

void TestProgramme::sortieStandardFermee()
{
    // Started with `>&-`: descriptor 1 is /dev/null, so the trace never
    // lands in a descriptor the toolkit opened (its display connection).
    const Processus p = lancer({QStringLiteral("--port"), QStringLiteral("simulation"), QStringLiteral("--trace")},
                               "offscreen", Sortie::Fermee);
    QTRY_VERIFY_WITH_TIMEOUT(attrape(p.pid, SIGTERM), 20000);
    const QString cible = QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/1").arg(p.pid));
    ::kill(p.pid, SIGTERM);
    const QString erreurs = QString::fromUtf8(toutLire(p.erreurs));
    QCOMPARE(attendreFin(p.pid), 0);
    QCOMPARE(cible, QStringLiteral("/dev/null"));
    QVERIFY2(!erreurs.contains(QStringLiteral("trace")), qPrintable(erreurs));
}

// The trace reads the same in every language: milliseconds with a point, as
// the manual shows, even when the session's locale writes a decimal comma.
void TestProgramme::traceEnFrancais_data()
{
    QTest::addColumn<Environnement>("environnement");
    const QByteArray fr("fr_FR.UTF-8");
    const QByteArray aucune;
    QTest::newRow("LANG français") << Environnement{{"LANG", fr}, {"LC_ALL", aucune}, {"LC_NUMERIC", aucune}};
    QTest::newRow("LC_ALL français") << Environnement{{"LANG", "C.UTF-8"}, {"LC_ALL", fr}};
    QTest::newRow("LC_NUMERIC français") << Environnement{{"LANG", "C.UTF-8"}, {"LC_ALL", aucune}, {"LC_NUMERIC", fr}};
    QTest::newRow("C.UTF-8") << Environnement{{"LANG", "C.UTF-8"}, {"LC_ALL", aucune}, {"LC_NUMERIC", aucune}};
}

void TestProgramme::traceEnFrancais()
{
    QFETCH(Environnement, environnement);
    // Else the French rows would prove nothing.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    const bool francais = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    std::setlocale(LC_ALL, avant.c_str());
    QVERIFY2(francais, "locale fr_FR.UTF-8 missing: scripts/deps generates it");

    const Processus p = lancer({QStringLiteral("--port"), QStringLiteral("simulation"), QStringLiteral("--trace")},
                               "offscreen", Sortie::Tuyau, environnement);
    const QByteArray premiere = ligne(p.sortie, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(attrape(p.pid, SIGTERM), 20000);
    ::kill(p.pid, SIGTERM);
    toutLire(p.sortie);
    toutLire(p.erreurs);
    QCOMPARE(attendreFin(p.pid), 0);
    // The start-up 0.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}\\t00$")).match(QString::fromLatin1(premiere)).hasMatch(),
             premiere.constData());
}

QTEST_GUILESS_MAIN(TestProgramme)
#include "test_programme.moc"
