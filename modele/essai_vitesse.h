#pragma once
// The bench model run on a cycle faster than real time, never the port: how
// many steps a given step period, from rest or at the end of a linear ramp,
// sends, makes and loses; and what the model predicts from its constants,
// with the conversion from what a teacher measures on the real bench.

#include "modele/mode_pas.h"
#include "modele/avancement.h"
#include "modele/modele_banc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace moteur {

// The three standard cycles of the lesson; none for ModePas::Aucun.
const std::vector<std::uint8_t> &sequenceDuMode(ModePas mode);

// From `periodeDepart` down (or up) to the run's period, linearly over the
// first `pas` writes; 0 writes: no ramp, the run starts at its period.
struct RampeLineaire
{
    double periodeDepart = 0.0; // seconds
    int pas = 0;
};

struct EssaiVitesse
{
    std::vector<std::uint8_t> sequence; // step bytes, 0 to 15
    double periode = 0.1;               // seconds per step, once the ramp is done
    int cycles = 5;
    RampeLineaire rampe;
    ParametresBanc parametres;

    static constexpr double PERIODE_MAX = 10.0; // seconds
    static constexpr std::int64_t ECRITURES_MAX = 1'000'000;
    // Model time of the writes, so that no run takes more than a fraction
    // of a second to compute.
    static constexpr double DUREE_MAX = 3600.0; // seconds

    // Why the run cannot be made, in French; empty when it can.
    std::string erreur() const;
    // The writes' model time, seconds (the final settling left out).
    double duree() const;
};

struct BilanEssai
{
    std::uint64_t envoyes = 0;
    std::uint64_t effectues = 0;
    std::uint64_t perdus = 0;
    std::string erreur; // French; nothing was run when set
};

// Plays the run as "Exécuter" does, at ideal timing, from a needle at rest
// facing north with no current: the cycles, the first step once more, each
// held its period, then 0, which settles the steps still on their way.
BilanEssai essayerVitesse(const EssaiVitesse &essai);

// Natural frequency of small oscillations in a field of `champ` coils'
// fields, in Hz: sqrt(K |B|) / 2 pi, the earth's field left out.
double frequenceNaturelle(const ParametresBanc &p, double champ);
// Damping ratio c / (2 omega0) in one coil's field.
double tauxAmortissement(const ParametresBanc &p);
// First swing past the new direction, as a fraction of the step, after a
// small step in one coil's field: exp(-pi zeta / sqrt(1 - zeta^2)), 0 from
// critical damping on.
double depassement(const ParametresBanc &p);
// Shortest step period, in seconds to the half millisecond, at which a run
// of five cycles from rest at ideal timing loses no step, and neither does
// any period up to 20 % longer; 0 when none up to a second does. A slow
// needle takes seconds to search: `avancement` may stop it between two
// runs (0 then, meaning nothing).
double periodeMinimaleDepuisRepos(ModePas mode, const ParametresBanc &p, const Avancement &avancement = {});

// K and c from what a teacher measures in one coil's field: the period of
// small oscillations (seconds) and the ratio of two successive swings, one
// each side (the first over the second, above 1). The other values of
// `base` are kept.
struct MesureBanc
{
    ParametresBanc parametres;
    std::string erreur; // French; parametres is `base` when set
};
MesureBanc constantesDepuisMesure(double periode, double rapport, const ParametresBanc &base = {});

} // namespace moteur
