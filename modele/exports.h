#pragma once
// The diagram's history as files: VCD for logic analysers and simulators,
// CSV for spreadsheets. Bytes only; writing them to disk is the caller's.

#include "modele/avancement.h"
#include "modele/historique.h"

#include <cstdint>
#include <string>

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
// Each gap in range gets a comment in the header, "N ecritures manquees
// entre #A et #B", A and B in the file's time units.
// Empty when `avancement` asks to stop.
std::string texteVcd(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                     const std::string &commentaire = {}, const Avancement &avancement = {});

// The separators of a CSV: ';' and the decimal comma for a French
// spreadsheet, ',' and the point elsewhere.
struct FormatCsv
{
    char champs = ',';
    char decimale = '.';
};

// One row per write in the range, lines ending in CR LF, UTF-8. The coils'
// currents are the bench model's, reached by the end of each write's hold;
// without `aiguille` (a real port) their columns say they are simulated and
// the needle's column stays empty. A gap gets a row
// of its own before the write read after it: its start (or the range's)
// then "écritures manquées : N", the other cells empty. Empty when
// `avancement` asks to stop.
std::string texteCsv(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                     const FormatCsv &format, bool aiguille, const Avancement &avancement = {});
// The header row alone, without its line end; `simule`: the currents come
// from a simulated bench (not labelled so).
std::string enteteCsv(const FormatCsv &format, bool simule = true);

} // namespace moteur
