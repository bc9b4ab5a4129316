#pragma once
// The diagram's history as files: VCD for logic analysers and simulators,
// CSV for spreadsheets. Bytes only; writing them to disk is the caller's.

#include "modele/avancement.h"
#include "modele/decodeur_pas.h"
#include "modele/historique.h"

#include <cstdint>
#include <string>
#include <vector>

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

// What became of a step on the bench model: made, lost, or not known from
// what the history keeps (the needle still on its way when it ends, or the
// lost steps of that time pushed out of their ring).
enum class IssuePas : std::uint8_t { Inconnue, Effectue, Perdu };
// "effectué", "perdu", or "" (UTF-8).
const char *libelle(IssuePas issue);

struct LignePas
{
    EvenementPas pas;
    IssuePas issue = IssuePas::Inconnue;
};

// The steps of the writes in the range (after the state in effect at its
// start, as texteCsv), each with its outcome on the bench model. Decoded
// from the first write `historique` holds: on the diagram's own history
// they bear the numbers the diagram gives them; on an export's copy
// (extraitHistorique), which starts just before its range, a range that
// starts in the middle of a run numbers its steps from there. Empty when
// `avancement` asks to stop.
std::vector<LignePas> lignesPas(const HistoriqueChronogramme &historique, const PlageExport &plage,
                                const Avancement &avancement = {});

// The step table: one row a step, lines ending in CR LF, UTF-8; times as in
// texteCsv, durations in milliseconds, rates in steps per second, the
// unknown ones empty. Empty when `avancement` asks to stop.
std::string texteCsvPas(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                        const FormatCsv &format, const Avancement &avancement = {});
// Its header row alone, without its line end, and its columns.
std::string enteteCsvPas(const FormatCsv &format);
std::vector<std::string> colonnesPas();

} // namespace moteur
