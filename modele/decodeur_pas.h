#pragma once
// The step decoder: what each write that changes the coil currents does to
// the field, named as the diagram's row "pas", the step table and the
// logic analyser's decoder name it. From the bytes alone, so that a
// recording of the real bench reads the same: the needle is the bench
// model's business (CompteurPas), not this one's.
//
// The field points one of eight ways (N, NE, ... NO, as in phases.h) or
// none. A turn of an eighth is a half step, a quarter a full step ("une
// phase" with one coil fed, "deux phases" with both), clockwise or not. A
// half turn pulls the needle either way: "phase sautée". Three eighths is no
// step of any drive: "motif inconnu", as is the first field after writes
// went unread (the steps' count starts again after it). A step against the
// sense of the one before is "sens inversé", not a step. Cutting the current
// ends the steps' count; the next field is "mise sous tension", and the
// steps after it count from 1 again, so that each run numbers its own.

#include "modele/historique.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace moteur {

enum class GenrePas : std::uint8_t {
    Pas,             // a step: numbered, with its sense and mode
    MiseSousTension, // the first field after no current (or after the start)
    PhaseSautee,     // the field turns by half a turn
    SensInverse,     // a step's turn, against the sense of the step before
    AucunCourant,    // the current is cut
    MotifInconnu,    // a turn no drive makes, or a field after a gap
};

enum class SensPas : std::int8_t { Aucun = 0, Horaire = 1, AntiHoraire = -1 };

enum class ModePas : std::uint8_t { Aucun, UnePhase, DeuxPhases, DemiPas };

// The decoder's words (UTF-8), one table for the diagram, the exports and
// the tests that hold the logic analyser's decoder to them.
const char *libelle(GenrePas genre);
const char *libelle(SensPas sens); // "" for Aucun
const char *libelle(ModePas mode); // "" for Aucun

struct EvenementPas
{
    std::int64_t instantNs = 0;
    std::uint8_t octet = 0; // the write's byte, all eight bits
    GenrePas genre = GenrePas::MotifInconnu;
    std::uint32_t numero = 0;      // steps only: 1 for the first after the current came on
    SensPas sens = SensPas::Aucun; // steps and reversals
    ModePas mode = ModePas::Aucun; // steps and reversals
    std::int64_t dureeNs = -1;     // steps and reversals: how long the field held before; -1 unknown
    std::size_t indice = 0;        // the write's index in the series decoded (points[] for a history)

    bool estPas() const { return genre == GenrePas::Pas; }
    // Steps per second from the duration; 0 when it is unknown or null.
    double cadence() const;
};

// The field's direction in eighths of a turn clockwise from north (0 to 7),
// or -1 without current, for the byte's D0-D3.
int directionChamp(std::uint8_t octet);

class DecodeurPas
{
public:
    // `octetInitial`: the lines before the first write (not a write itself).
    explicit DecodeurPas(std::uint8_t octetInitial = 0) { reprendre(octetInitial); }

    // One write, in time order. The event when it changes the currents.
    std::optional<EvenementPas> ecriture(std::int64_t instantNs, std::uint8_t octet);
    // Writes went unread: the next field cannot be named from this one.
    void lacune();
    // Starts again from the lines holding `octet`, as a new decoder.
    void reprendre(std::uint8_t octet);

private:
    int direction_ = -1;   // -1: no current
    bool inconnu_ = false; // after a gap, the field before is not known
    SensPas sens_ = SensPas::Aucun;
    std::uint32_t numero_ = 0;
    std::int64_t depuisNs_ = 0; // when the field took its direction
    bool depuisConnu_ = false;
};

struct EcriturePas
{
    std::int64_t instantNs = 0;
    std::uint8_t octet = 0;
};

// A whole series at once, from the lines holding `octetInitial`.
std::vector<EvenementPas> decoderPas(const std::vector<EcriturePas> &ecritures, std::uint8_t octetInitial = 0);

// The history's writes [debut, fin) (indices as points[]), from the byte in
// effect before `debut` (none at 0). A point marked INITIAL is the byte on
// the lines when recording began, not a write; one after a gap is decoded
// as such.
std::vector<EvenementPas> decoderPas(const HistoriqueChronogramme &historique, std::size_t debut, std::size_t fin);

} // namespace moteur
