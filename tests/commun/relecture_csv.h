#pragma once
// A CSV line cut into its fields as a spreadsheet reads them: a field in
// double quotes may hold the separator, and "" stands for one quote.

#include <QChar>
#include <QString>
#include <QStringList>

namespace moteur {

inline QStringList champsCsv(const QString &ligne, QChar separateur)
{
    QStringList champs;
    QString champ;
    bool entreGuillemets = false;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne.at(i);
        if (entreGuillemets) {
            if (c == QLatin1Char('"') && i + 1 < ligne.size() && ligne.at(i + 1) == QLatin1Char('"'))
                champ += ligne.at(++i);
            else if (c == QLatin1Char('"'))
                entreGuillemets = false;
            else
                champ += c;
        } else if (c == QLatin1Char('"')) {
            entreGuillemets = true;
        } else if (c == separateur) {
            champs << champ;
            champ.clear();
        } else {
            champ += c;
        }
    }
    champs << champ;
    return champs;
}

} // namespace moteur
