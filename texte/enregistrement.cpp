/*
 * Checks a destination and writes files through QSaveFile, which writes to a temporary file and
 * replaces the target only on commit(). A failure or a cancel before the commit therefore leaves
 * any old file as it was. destinationPossible() makes the checks that need no writing, and
 * enregistrerFichier() runs them again before opening. Both build their French text through
 * messageEchecEnregistrement().
 */
#include "texte/enregistrement.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace moteur {

FormatCsv formatCsv(const QLocale &locale)
{
    // In French the field separator and the decimal mark are the same character.
    if (locale.language() == QLocale::French)
        return {',', ','};
    return {',', '.'};
}

QString messageEchecEnregistrement(const QString &chemin, const QString &raison)
{
    return QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré : %2.\nRien n'a été écrit.")
        .arg(QDir::toNativeSeparators(chemin), raison);
}

bool destinationPossible(const QString &chemin, QString *erreur)
{
    const auto echec = [&](const QString &raison) {
        if (erreur)
            *erreur = messageEchecEnregistrement(chemin, raison);
        return false;
    };
    const QFileInfo info(chemin);
    if (chemin.isEmpty())
        return echec(QStringLiteral("aucun nom de fichier"));
    if (info.isDir())
        return echec(QStringLiteral("c'est un dossier"));
    // The folder is taken from the absolute path, so a bare file name is checked against the
    // current folder.
    const QFileInfo dossier(info.absolutePath());
    if (!dossier.exists())
        return echec(
            QStringLiteral("le dossier « %1 » n'existe pas").arg(QDir::toNativeSeparators(dossier.filePath())));
    return true;
}

bool enregistrerFichier(const QString &chemin, const QByteArray &contenu, QString *erreur, const Avancement &avancement)
{
    const auto echec = [&](const QString &raison) {
        if (erreur)
            *erreur = messageEchecEnregistrement(chemin, raison);
        return false;
    };
    if (!destinationPossible(chemin, erreur))
        return false;
    const QFileInfo info(chemin);
    const QFileInfo dossier(info.absolutePath());
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) {
        // open() gives no reason, so one is inferred: permission when the folder, or an existing
        // file, is not writable; otherwise a failure to create.
        if (!dossier.isWritable() || (info.exists() && !info.isWritable()))
            return echec(QStringLiteral("permission refusée"));
        return echec(QStringLiteral("impossible de créer le fichier"));
    }
    if (fichier.write(contenu) != contenu.size())
        return echec(QStringLiteral("erreur d'écriture (disque plein ?)"));
    // Last moment to give up: the temporary file goes, the old one stays.
    if (avancement.annule())
        return false;
    if (!fichier.commit())
        return echec(QStringLiteral("erreur à l'écriture finale (disque plein ?)"));
    return true;
}

} // namespace moteur
