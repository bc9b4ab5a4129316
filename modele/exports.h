#pragma once
// The diagram's history as files: VCD for logic analysers and simulators,
// CSV for spreadsheets. Bytes only; writing them to disk is the caller's.

#include "modele/avancement.h"
#include "modele/decodeur_pas.h"
#include "modele/historique.h"

#include <cstdint>
#include <functional>
#include <optional>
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

// The writes of the last run still in `h`, from the first one kept to its
// last (its steps are numbered: they count down to 1 going back); none when
// no run is recorded.
std::optional<PlageExport> plageDerniereExecution(const HistoriqueChronogramme &h);

// What a range holds: steps sent and made by its writes, steps found lost in it.
struct ComptesPlage
{
    std::uint64_t envoyes = 0;
    std::uint64_t effectues = 0;
    std::uint64_t perdus = 0;
};
ComptesPlage comptesPlage(const HistoriqueChronogramme &h, const PlageExport &plage);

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

// The separators of a CSV. Spreadsheets' default imports split fields at
// commas: a French decimal comma is then quoted.
struct FormatCsv
{
    char champs = ',';
    char decimale = '.';
};

// `valeur` with `decimales` fixed decimals and `point` between, whatever the
// C library's locale (no locale can put its own point in); empty when not finite.
std::string decimal(double valeur, int decimales, char point);

// Opens a CSV file, so that spreadsheets read its accents as UTF-8.
inline constexpr char BOM_UTF8[] = "\xEF\xBB\xBF";

// One field, quoted when it holds the separator, a quote or a line end.
std::string celluleCsv(const std::string &valeur, const FormatCsv &format);

// The line that opens the export of a run, without its line end: where it
// started, in milliseconds since `origineNs` (the program's start), the
// file's times counting from there.
std::string ligneDebutExecution(std::int64_t debutNs, std::int64_t origineNs, const FormatCsv &format);

// One row per write in the range, lines ending in CR LF, UTF-8 (without
// the BOM, which the file's writer puts first). The coils' currents are the
// bench model's, reached by the end of each write's hold; without `aiguille`
// (a real port) their columns say they are simulated and the needle's column
// stays empty. A gap gets a row
// of its own before the write read after it: its start (or the range's)
// then "écritures manquées : N", the other cells empty. Empty when
// `avancement` asks to stop.
std::string texteCsv(const HistoriqueChronogramme &historique, const PlageExport &plage, std::int64_t origineNs,
                     const FormatCsv &format, bool aiguille, const Avancement &avancement = {});
// One row of the table of writes: a write, or the writes missed before the
// next one read.
struct LigneEcritures
{
    std::int64_t instantNs = 0;
    const PointChronogramme *ecriture = nullptr; // none: a gap
    std::uint64_t manquees = 0;                  // a gap's count
    // A write's steps sent and made since the range's start (those of the
    // write before it taken off), the counts of its own export.
    std::uint32_t envoyes = 0;
    std::uint32_t effectues = 0;
};
// The rows of the writes in [debutNs, finNs] in order (not the state before
// them), each gap before the write read after it, at its start or the
// range's. False when `avancement` asks to stop.
bool parcourirEcritures(const HistoriqueChronogramme &historique, const PlageExport &plage,
                        const Avancement &avancement, const std::function<void(const LigneEcritures &)> &ligne);
// "écritures manquées : N", the cell of a gap's row.
std::string celluleLacune(std::uint64_t manquees);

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

// The steps of the writes in [debutNs, finNs] (as texteCsv), each with its
// outcome on the bench model. Decoded from the first write `historique`
// holds: on the diagram's own history they bear the numbers the diagram
// gives them, and so does an export's copy that starts at
// debutDecodagePas(). Empty when `avancement` asks to stop.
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
// Where the steps of a range starting at `debutNs` must be decoded from to
// bear the diagram's numbers and outcomes: the last write before it with
// no current (or the recording's start), where the count starts again and
// no step is on its way. A copy of the history for the step table starts
// there.
std::int64_t debutDecodagePas(const HistoriqueChronogramme &historique, std::int64_t debutNs);

} // namespace moteur
