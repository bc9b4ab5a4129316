#pragma once
// A VCD read back by an independent reader, sigrok-cli (the library under
// PulseView): the levels of D0-D3 at each change.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moteur {

// The standard output of `programme` run with `arguments`; its exit status
// in `statut` (-1 when it could not be started), its standard error in
// `erreurs`. Started by fork and exec rather than QProcess: the thread
// sanitizer lets a threaded test fork this way only.
inline QByteArray sortieProgramme(const QString &programme, const QStringList &arguments, int *statut,
                                  QByteArray *erreurs)
{
    *statut = -1;
    std::vector<std::string> textes{programme.toStdString()};
    for (const QString &a : arguments)
        textes.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &t : textes)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    int so[2], se[2];
    if (::pipe(so) != 0)
        return {};
    if (::pipe(se) != 0) {
        ::close(so[0]);
        ::close(so[1]);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(so[1], 1);
        ::dup2(se[1], 2);
        for (int d : {so[0], so[1], se[0], se[1]})
            ::close(d);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(so[1]);
    ::close(se[1]);
    QByteArray sortie;
    // Both pipes read as they fill, so that neither blocks the program.
    pollfd attente[2] = {{so[0], POLLIN, 0}, {se[0], POLLIN, 0}};
    int ouverts = 2;
    char tampon[65536];
    while (pid > 0 && ouverts > 0) {
        if (::poll(attente, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (attente[i].fd < 0 || !(attente[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(attente[i].fd, tampon, sizeof tampon);
            if (n > 0) {
                (i == 0 ? sortie : *erreurs).append(tampon, qsizetype(n));
            } else if (n == 0 || errno != EINTR) {
                attente[i].fd = -1;
                --ouverts;
            }
        }
    }
    ::close(so[0]);
    ::close(se[0]);
    int etat = 0;
    if (pid > 0 && ::waitpid(pid, &etat, 0) == pid && WIFEXITED(etat))
        *statut = WEXITSTATUS(etat);
    return sortie;
}

// Time in us -> byte, from sigrok-cli's own VCD output (one line a
// timestamp). Empty, with the reader's complaint in `erreur`, on failure.
inline std::map<std::int64_t, int> decoderSigrok(const QString &fichier, QString *erreur)
{
    int statut = -1;
    QByteArray erreurs;
    const QByteArray sortie = sortieProgramme(QStringLiteral("sigrok-cli"),
                                              {QStringLiteral("-I"), QStringLiteral("vcd:skip=0"), QStringLiteral("-i"),
                                               fichier, QStringLiteral("-O"), QStringLiteral("vcd")},
                                              &statut, &erreurs);
    std::map<std::int64_t, int> niveaux;
    if (statut != 0) {
        *erreur = QStringLiteral("sigrok-cli (statut %1) : %2").arg(statut).arg(QString::fromLocal8Bit(erreurs));
        return niveaux;
    }
    std::map<QString, int> ligneDe; // identifier -> line
    int octet = 0;
    for (const QString &ligne : QString::fromLatin1(sortie).split(QLatin1Char('\n'))) {
        const QStringList mots = ligne.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (mots.size() >= 5 && mots[0] == QLatin1String("$var"))
            ligneDe[mots[3]] = mots[4].mid(1).toInt();
        if (mots.isEmpty() || !mots[0].startsWith(QLatin1Char('#')))
            continue;
        const std::int64_t t = mots[0].mid(1).toLongLong();
        for (int i = 1; i < mots.size(); ++i) {
            const int n = ligneDe.at(mots[i].mid(1));
            octet = mots[i].at(0) == QLatin1Char('1') ? octet | (1 << n) : octet & ~(1 << n);
        }
        niveaux[t] = octet;
    }
    return niveaux;
}

} // namespace moteur
