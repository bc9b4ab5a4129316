#pragma once
// What the timing diagram measures between its two cursors and on one step:
// durations, rates and speeds from the steps' instants and modes. Kept apart
// from the steps' decoding and from the words of the readout, so that every
// edge (equal cursors, cursors outside the recording, a gap) is decided once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace moteur {

// On this bench a full step (one or two coils) turns the field a quarter
// turn, a half step an eighth.
enum class ModePas { Entier, Demi };
double toursParPas(ModePas mode);

struct PasMesure
{
    std::uint64_t numero = 0;   // 1 for the first step found
    std::int64_t instantNs = 0; // the write that made it (steady clock)
    // The next change of the field (the next step, the current cut, ...);
    // none while the step is still held at the end of the recording.
    std::optional<std::int64_t> finNs;
    ModePas mode = ModePas::Entier;
};

// [debutNs, finNs] on the steady clock.
struct Intervalle
{
    std::int64_t debutNs = 0;
    std::int64_t finNs = 0;
};

struct MesureCurseurs
{
    std::int64_t ecartNs = 0;          // Δt = |t2 − t1|
    std::optional<double> frequenceHz; // 1/Δt; none for equal cursors
    // The part of the span between the cursors that was recorded: the steps
    // are counted and the rates taken over it alone.
    std::int64_t dureeEnregistreeNs = 0;
    bool horsEnregistrement = false; // part of the span lies before the recording or after its end
    bool ecrituresManquees = false;  // writes went by unread there: the counts are a minimum
    // Steps made after the earlier cursor, up to the later one included:
    // cursors on two steps' writes count the steps from one to the other.
    std::size_t pas = 0;
    std::size_t pasEntiers = 0;
    std::size_t demiPas = 0;
    std::optional<double> pasParSeconde; // none when nothing between the cursors was recorded
    std::optional<double> toursParMinute;
};

// The measures between cursors at `t1Ns` and `t2Ns` (in either order), from
// `pas` (sorted by instant) over the recording `enregistrement`, with
// `lacunes` the spans where writes went by unread.
MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const std::vector<PasMesure> &pas,
                                    const Intervalle &enregistrement, const std::vector<Intervalle> &lacunes = {});

// The step held at `instantNs`: the last one made at or before it, until its
// end; none before the first step, after a step's end (current cut) or when
// `pas` is empty.
const PasMesure *pasA(const std::vector<PasMesure> &pas, std::int64_t instantNs);
// How long a step was held, and its rate in steps per second (1/duration);
// none while it is still held, or for a step of no duration.
std::optional<std::int64_t> dureePasNs(const PasMesure &pas);
std::optional<double> cadencePas(const PasMesure &pas);

} // namespace moteur
