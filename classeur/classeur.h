#pragma once
// The timing diagram's history as a workbook (.xlsx) for a spreadsheet:
// "écritures" (the rows of the CSV), "aiguille" (the needle every 2 ms),
// "pas" (the step table), numbers as numbers, French headers. Apart from the model so that the model
// needs no workbook library; no Qt.

#include "modele/avancement.h"
#include "modele/exports.h"
#include "modele/historique.h"

#include <cstdint>
#include <optional>
#include <string>

namespace moteur {

struct DonneesClasseur
{
    // The history given holds the steps' start (see debutDecodagePas()).
    PlageExport plage;
    std::int64_t origineNs = 0; // the file's times count from there
    // A run's export: its first write, in ms since the program's start,
    // on a row of its own above the headers of "écritures".
    std::optional<std::int64_t> debutExecutionNs;
    std::int64_t origineProgrammeNs = 0;
    bool aiguille = true; // false on a real port: the needle is the model's
};

struct ResultatClasseur
{
    std::string raison;  // why it failed, in French (UTF-8); empty when written or cancelled
    bool annule = false; // stopped on request: nothing written

    bool ecrit() const { return !annule && raison.empty(); }
};

// A sheet holds this many rows at most, headers included.
constexpr std::size_t LIGNES_MAX_FEUILLE = 1048576;

// Writes the workbook to `chemin` whole or not at all: into a temporary file
// of the same folder, then renamed over it (an existing file keeps its
// permissions). Failed or cancelled, the file in place stays as it was.
ResultatClasseur ecrireClasseur(const std::string &chemin, const HistoriqueChronogramme &historique,
                                const DonneesClasseur &donnees, const Avancement &avancement = {});

} // namespace moteur
