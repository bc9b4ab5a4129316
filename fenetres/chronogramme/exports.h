#pragma once
// The diagram's history as files: VCD for logic analysers and simulators,
// CSV for spreadsheets, and the safe writing of any of them.

#include "fenetres/chronogramme/historique.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace moteur {

// What to export: the writes in [debutNs, finNs] and the state in effect at
// debutNs; finNs closes the file.
struct PlageExport
{
    std::int64_t debutNs = 0;
    std::int64_t finNs = 0;
};

// Microseconds from the axis's zero, rounded as --trace rounds its milliseconds.
std::int64_t microsecondes(std::int64_t instantNs, std::int64_t origineNs);

// Value change dump (IEEE 1364): timescale 1 us, one wire per line D0-D3,
// the lines at the range's start, then only the changes at the times of the
// writes, and a last timestamp at the range's end. `commentaire` in ASCII.
QByteArray texteVcd(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                    const QByteArray &commentaire = {});

// One row per write in the range. In a French locale ';' and the decimal
// comma, elsewhere ',' and the point. Without `aiguille` (a real port) the
// needle's column stays empty.
QByteArray texteCsv(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                    const QLocale &locale, bool aiguille);
// The header row alone, without its line end.
QString enteteCsv(const QLocale &locale);

// Writes `contenu` to `chemin` whole or not at all. On failure, false and
// a French message naming the file and the reason.
bool enregistrerFichier(const QString &chemin, const QByteArray &contenu, QString *erreur);
// The message for a file that could not be written.
QString messageEchecEnregistrement(const QString &chemin, const QString &raison);

} // namespace moteur
