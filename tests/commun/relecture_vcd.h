#pragma once
// A VCD read back by an independent reader, sigrok-cli (the library under
// PulseView): the levels of D0-D3 at each change.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

namespace moteur {

// Time in us -> byte, from sigrok-cli's own VCD output (one line a
// timestamp). Empty, with the reader's complaint in `erreur`, on failure.
inline std::map<std::int64_t, int> decoderSigrok(const QString &fichier, QString *erreur)
{
    QProcess sigrok;
    sigrok.start(QStringLiteral("sigrok-cli"),
                 {QStringLiteral("-I"), QStringLiteral("vcd:skip=0"), QStringLiteral("-i"), fichier,
                  QStringLiteral("-O"), QStringLiteral("vcd")});
    std::map<std::int64_t, int> niveaux;
    if (!sigrok.waitForFinished(60000) || sigrok.exitCode() != 0) {
        *erreur = QString::fromLocal8Bit(sigrok.readAllStandardError());
        return niveaux;
    }
    std::map<QString, int> ligneDe; // identifier -> line
    int octet = 0;
    for (const QString &ligne : QString::fromLatin1(sigrok.readAllStandardOutput()).split(QLatin1Char('\n'))) {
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
