#pragma once
// A CSV opened by a spreadsheet's default import, Gnumeric's (ssconvert, in
// the locale `langue`), read back from the workbook it saves: each cell's
// text and whether it was taken as a number.

#include "commun/relecture_vcd.h"

#include <QDir>
#include <QString>
#include <QXmlStreamReader>

#include <map>
#include <utility>

namespace moteur {

struct CelluleTableur
{
    QString texte;       // the value as saved (a number with a point)
    bool nombre = false; // read as a number
};

using Tableur = std::map<std::pair<int, int>, CelluleTableur>; // (row, column), from 0

// Empty, with the reason in `erreur`, when ssconvert fails.
inline Tableur ouvrirDansUnTableur(const QString &csv, const QString &langue, QString *erreur)
{
    const QString classeur = csv + QStringLiteral(".gnumeric");
    int statut = -1;
    QByteArray erreurs;
    sortieProgramme(QStringLiteral("env"),
                    {QStringLiteral("LC_ALL=") + langue, QStringLiteral("ssconvert"), csv, classeur}, &statut,
                    &erreurs);
    if (statut != 0) {
        *erreur = QStringLiteral("ssconvert (statut %1) : %2").arg(statut).arg(QString::fromLocal8Bit(erreurs));
        return {};
    }
    const QByteArray xml = sortieProgramme(QStringLiteral("gzip"), {QStringLiteral("-dc"), classeur}, &statut,
                                           &erreurs);
    QDir().remove(classeur);
    Tableur cellules;
    QXmlStreamReader lecteur(xml);
    while (!lecteur.atEnd()) {
        if (lecteur.readNext() != QXmlStreamReader::StartElement || lecteur.name() != QLatin1String("Cell"))
            continue;
        const auto attributs = lecteur.attributes();
        const std::pair<int, int> ou(attributs.value(QLatin1String("Row")).toInt(),
                                     attributs.value(QLatin1String("Col")).toInt());
        const bool nombre = attributs.value(QLatin1String("ValueType")) == QLatin1String("40");
        cellules[ou] = {lecteur.readElementText(), nombre};
    }
    if (cellules.empty())
        *erreur = QStringLiteral("aucune cellule relue");
    return cellules;
}

} // namespace moteur
