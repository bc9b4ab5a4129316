/*
 * Finds, loads and caches program modules. The folders are searched in order for the platform's
 * file name, and the first file found is loaded with QLibrary. Its entry point is called with the
 * program's version to obtain a table. Tables are cached by name under one mutex, so a module that
 * loaded is loaded once, and later calls return the cached table.
 */
#include "texte/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <mutex>

namespace moteur {

namespace {

using PointEntree = const void *(*)(const char *version);

std::mutex &verrou()
{
    // Function-local statics are built on first use, so the lock and the cache exist whenever a
    // caller reaches them.
    static std::mutex m;
    return m;
}

// Kept for the process's life: the tables point into the modules.
QHash<QString, const void *> &tables()
{
    static QHash<QString, const void *> t;
    return t;
}

} // namespace

QStringList dossiersModules()
{
    QStringList dossiers;
    const QString nomme = qEnvironmentVariable("MOTEUR_PAS_A_PAS_MODULES");
    if (!nomme.isEmpty())
        dossiers << nomme;
    const QString programme = QCoreApplication::applicationDirPath();
    if (!programme.isEmpty()) {
        // A folder given relative to the program's own, with the path cleaned so "." and ".."
        // parts are resolved.
        dossiers << QDir::cleanPath(programme + QLatin1Char('/') + QStringLiteral(MOTEUR_MODULES_DEPUIS_PROGRAMME));
        dossiers << programme + QStringLiteral("/modules");
    }
    return dossiers;
}

QString fichierModule(const QString &nom)
{
#ifdef Q_OS_WIN
    return QStringLiteral("moteur-%1.dll").arg(nom);
#else
    return QStringLiteral("moteur-%1.so").arg(nom);
#endif
}

const void *chargerModule(const QString &nom, QString *erreur)
{
    const std::lock_guard<std::mutex> garde(verrou());
    if (const void *table = tables().value(nom))
        return table;

    const QString fichier = fichierModule(nom);
    const QStringList dossiers = dossiersModules();
    QString chemin;
    for (const QString &dossier : dossiers) {
        const QString candidat = QDir(dossier).filePath(fichier);
        // Only the first folder holding the file is tried; a copy in a later folder is never used.
        if (QFileInfo(candidat).isFile()) {
            chemin = candidat;
            break;
        }
    }
    const auto echec = [&](const QString &raison) -> const void * {
        if (erreur)
            *erreur = raison;
        return nullptr;
    };
    if (chemin.isEmpty())
        return echec(QStringLiteral("le module « %1 » du programme est introuvable (cherché dans %2) ; "
                                    "réinstallez le programme")
                         .arg(fichier, dossiers.join(QStringLiteral(", "))));

    // The QLibrary object is destroyed at the end of the function, but the library stays loaded,
    // as the cached table needs, because only unload() releases it.
    QLibrary bibliotheque(chemin);
    if (!bibliotheque.load())
        return echec(QStringLiteral("le module %1 n'a pas pu être chargé (%2) ; réinstallez le programme")
                         .arg(QDir::toNativeSeparators(chemin), bibliotheque.errorString()));
    const auto entree = reinterpret_cast<PointEntree>(bibliotheque.resolve(MOTEUR_POINT_ENTREE_MODULE));
    const void *table = entree ? entree(MOTEUR_VERSION) : nullptr;
    if (!table) {
        // A module of another version is unloaded and not cached, so the next call searches for it
        // again.
        bibliotheque.unload();
        return echec(QStringLiteral("le module %1 n'est pas celui de cette version du programme (%2) ; "
                                    "réinstallez le programme")
                         .arg(QDir::toNativeSeparators(chemin), QStringLiteral(MOTEUR_VERSION)));
    }
    tables().insert(nom, table);
    return table;
}

} // namespace moteur
