/*
 * The timing-diagram history is turned into export text: a VCD file with D0 to D3 in microseconds,
 * and a CSV file whose separator and decimal mark follow a French locale. `enregistrerFichier`
 * then writes the bytes through `QSaveFile`, so a failure leaves any existing file unchanged. Both
 * exports use `depart` to begin at the state in effect at the range's start, and both use
 * `microsecondes` for their times.
 */
#include "fenetres/chronogramme/exports.h"

#include "fenetres/banc/modele_banc.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace moteur {

namespace {

// The VCD short identifiers of D0 to D3, indexed by line number.
const char IDENTIFIANTS[4] = {'a', 'b', 'c', 'd'}; // D0 to D3

bool francais(const QLocale &locale)
{
    // Only French selects ';' as the separator and ',' as the decimal mark.
    return locale.language() == QLocale::French;
}

// Index of the first write after `debutNs`, the state in effect at
// `debutNs` in `octet`.
std::size_t depart(const HistoriqueChronogramme &h, std::int64_t debutNs, std::uint8_t *octet)
{
    // When the index lies past the points, the state is 0 and reading starts from the first point.
    const std::size_t courant = h.indiceA(debutNs);
    *octet = courant < h.points.taille() ? h.points[courant].octet : 0;
    return courant < h.points.taille() ? courant + 1 : 0;
}

} // namespace

std::int64_t microsecondes(std::int64_t instantNs, std::int64_t origineNs)
{
    // Rounding examples: 1500 ns gives 2 µs, -1500 ns gives -2 µs, and 1499 ns gives 1 µs.
    const std::int64_t ns = instantNs - origineNs;
    // To the nearest, halves away from zero.
    return ns >= 0 ? (ns + 500) / 1000 : -((-ns + 500) / 1000);
}

QByteArray texteVcd(const HistoriqueChronogramme &h, const PlageExport &plage, std::int64_t origineNs,
                    const QByteArray &commentaire)
{
    QByteArray t;
    t += "$version moteur-pas-a-pas $end\n";
    if (!commentaire.isEmpty())
        t += "$comment " + commentaire + " $end\n";
    t += "$timescale 1 us $end\n$scope module port $end\n";
    for (int ligne = 0; ligne < 4; ++ligne)
        t += QByteArray("$var wire 1 ") + IDENTIFIANTS[ligne] + " D" + QByteArray::number(ligne) + " $end\n";
    t += "$upscope $end\n$enddefinitions $end\n";

    std::uint8_t etat = 0;
    std::size_t i = depart(h, plage.debutNs, &etat);
    // Starting from the range's start means a change in that same microsecond needs no second
    // timestamp.
    std::int64_t dernier = microsecondes(plage.debutNs, origineNs);
    t += '#' + QByteArray::number(dernier) + "\n$dumpvars\n";
    for (int ligne = 0; ligne < 4; ++ligne)
        t += QByteArray(1, (etat >> ligne) & 1 ? '1' : '0') + IDENTIFIANTS[ligne] + '\n';
    t += "$end\n";

    const std::size_t n = h.points.taille();
    while (i < n && h.points[i].instantNs <= plage.finNs) {
        // The writes of one microsecond make one change: the last one holds.
        const std::int64_t us = microsecondes(h.points[i].instantNs, origineNs);
        std::uint8_t octet = h.points[i].octet;
        while (i + 1 < n && h.points[i + 1].instantNs <= plage.finNs
               && microsecondes(h.points[i + 1].instantNs, origineNs) == us)
            octet = h.points[++i].octet;
        ++i;
        // Only the low four bits are compared. An octet of 0x13 after 0x03 gives 0x10 & 0x0F = 0,
        // so nothing is written.
        const std::uint8_t change = (octet ^ etat) & 0x0F;
        if (!change)
            continue;
        if (us != dernier)
            t += '#' + QByteArray::number(us) + '\n';
        for (int ligne = 0; ligne < 4; ++ligne) {
            if ((change >> ligne) & 1)
                t += QByteArray(1, (octet >> ligne) & 1 ? '1' : '0') + IDENTIFIANTS[ligne] + '\n';
        }
        etat = octet;
        dernier = us;
    }
    // Readers keep the last state up to the last timestamp.
    t += '#' + QByteArray::number(std::max(microsecondes(plage.finNs, origineNs), dernier + 1)) + '\n';
    return t;
}

QString enteteCsv(const QLocale &locale)
{
    const QString s = francais(locale) ? QStringLiteral(";") : QStringLiteral(",");
    return QStringList{QStringLiteral("temps (ms)"), QStringLiteral("octet"), QStringLiteral("D3"),
                       QStringLiteral("D2"), QStringLiteral("D1"), QStringLiteral("D0"),
                       QStringLiteral("courant bobine 1"), QStringLiteral("courant bobine 2"),
                       QStringLiteral("champ (°)"), QStringLiteral("aiguille (°)"), QStringLiteral("pas envoyés"),
                       QStringLiteral("pas effectués")}
        .join(s);
}

QByteArray texteCsv(const HistoriqueChronogramme &h, const PlageExport &plage, std::int64_t origineNs,
                    const QLocale &locale, bool aiguille)
{
    const bool fr = francais(locale);
    const QChar separateur = fr ? QLatin1Char(';') : QLatin1Char(',');
    const auto nombre = [fr](double valeur, int decimales) {
        QString texte = QString::number(valeur, 'f', decimales);
        if (fr)
            texte.replace(QLatin1Char('.'), QLatin1Char(','));
        return texte;
    };
    QString t = enteteCsv(locale) + QLatin1String("\r\n");
    std::uint8_t inutile = 0;
    // `depart` returns the index after the point in effect, so the rows start with the first write
    // in the range. Its state is not needed here.
    for (std::size_t i = depart(h, plage.debutNs, &inutile); i < h.points.taille(); ++i) {
        const PointChronogramme &p = h.points[i];
        if (p.instantNs > plage.finNs)
            break;
        // The initial point is not a write, so it gets no row.
        if (p.initial())
            continue;
        const CircuitBanc c = CircuitBanc::depuisOctet(p.octet);
        QStringList champs;
        // Milliseconds with three decimals, from the microseconds as in the VCD.
        champs << nombre(double(microsecondes(p.instantNs, origineNs)) / 1000.0, 3) << QString::number(p.octet);
        // D3 comes first, in the same order as the header.
        for (int ligne = 3; ligne >= 0; --ligne)
            champs << QString::number((p.octet >> ligne) & 1);
        // With `aiguille` false the needle column stays empty, so the columns still line up with
        // the header.
        champs << QString::number(c.courant1) << QString::number(c.courant2) << nombre(p.champ, 1)
               << (aiguille ? nombre(p.aiguille, 1) : QString()) << QString::number(p.envoyes)
               << QString::number(p.effectues);
        t += champs.join(separateur) + QLatin1String("\r\n");
    }
    // UTF-8 carries the header's degree signs.
    return t.toUtf8();
}

QString messageEchecEnregistrement(const QString &chemin, const QString &raison)
{
    return QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré : %2.\nRien n'a été écrit.")
        .arg(QDir::toNativeSeparators(chemin), raison);
}

bool enregistrerFichier(const QString &chemin, const QByteArray &contenu, QString *erreur)
{
    const auto echec = [&](const QString &raison) {
        if (erreur)
            *erreur = messageEchecEnregistrement(chemin, raison);
        return false;
    };
    const QFileInfo info(chemin);
    // These checks run before opening the file so the message can name the cause. A null `erreur`
    // still returns false, just without a message.
    if (chemin.isEmpty())
        return echec(QStringLiteral("aucun nom de fichier"));
    if (info.isDir())
        return echec(QStringLiteral("c'est un dossier"));
    const QFileInfo dossier(info.absolutePath());
    if (!dossier.exists())
        return echec(QStringLiteral("le dossier « %1 » n'existe pas").arg(QDir::toNativeSeparators(dossier.filePath())));
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) {
        // Permissions are examined only after the open fails, to tell a refusal apart from other
        // failures.
        if (!dossier.isWritable() || (info.exists() && !info.isWritable()))
            return echec(QStringLiteral("permission refusée"));
        return echec(QStringLiteral("impossible de créer le fichier"));
    }
    if (fichier.write(contenu) != contenu.size())
        return echec(QStringLiteral("erreur d'écriture (disque plein ?)"));
    // `QSaveFile` writes to a temporary file and replaces the target only on commit.
    if (!fichier.commit())
        return echec(QStringLiteral("erreur à l'écriture finale (disque plein ?)"));
    return true;
}

} // namespace moteur
