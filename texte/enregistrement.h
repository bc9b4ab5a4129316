#pragma once
// Files written whole or not at all, and what the user reads when one
// cannot be.

#include "modele/avancement.h"
#include "modele/exports.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace moteur {

// Writes `contenu` to `chemin` whole or not at all. On failure, false and
// a French message naming the file and the reason. Asked to stop by
// `avancement` before the file is replaced: false, nothing written, no
// message.
bool enregistrerFichier(const QString &chemin, const QByteArray &contenu, QString *erreur,
                        const Avancement &avancement = {});
// What can be known of `chemin` without writing: a name, not a folder, in a
// folder that exists. Otherwise false and the message enregistrerFichier() gives.
bool destinationPossible(const QString &chemin, QString *erreur);
// The message for a file that could not be written.
QString messageEchecEnregistrement(const QString &chemin, const QString &raison);

// The CSV format for a spreadsheet in `locale`: fields separated by commas
// (what the default imports read), the decimal comma in French (those
// fields then quoted), the point elsewhere.
FormatCsv formatCsv(const QLocale &locale);

} // namespace moteur
