#pragma once
// What the timing diagram measures between its two cursors and on one step:
// durations, rates and speeds from the step decoder's events. Kept apart
// from the words of the readout, so that every edge (equal cursors, cursors
// outside the recording, a gap) is decided once.

#include "modele/decodeur_pas.h"
#include "modele/historique.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace moteur {

// On this bench a full step ("une phase", "deux phases") turns the field a
// quarter turn, a half step an eighth.
double toursParPas(ModePas mode);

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
    // Steps as the decoder names them (a reversal or a skipped phase is not
    // one).
    std::size_t pas = 0;
    std::size_t pasEntiers = 0;
    std::size_t demiPas = 0;
    std::optional<double> pasParSeconde; // none when nothing between the cursors was recorded
    std::optional<double> toursParMinute;
};

// The measures between cursors at `t1Ns` and `t2Ns` (in either order), from
// the decoder's `evenements` (sorted by instant) over the recording
// `enregistrement`, with `lacunes` the spans where writes went by unread.
MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const std::vector<EvenementPas> &evenements,
                                    const Intervalle &enregistrement, const std::vector<Intervalle> &lacunes = {});

// The step whose field is held at `instantNs`: the last event at or before
// it, when that is a step; none before the first event or when the last one
// is no step (the current cut, a skipped phase, ...).
const EvenementPas *pasA(const std::vector<EvenementPas> &evenements, std::int64_t instantNs);

// The same over the diagram's history, decoding only the writes they need:
// from where the decoder's count last started again (the current coming on,
// the start of the recording, a gap), at most RECUL_MAX writes back. Beyond
// that a step's number is not known and is given as 0.
constexpr std::size_t RECUL_MAX = std::size_t(1) << 16;
MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const HistoriqueChronogramme &h);
std::optional<EvenementPas> pasA(const HistoriqueChronogramme &h, std::int64_t instantNs);
// The events of the writes [debut, fin) (indices as points[]), decoded from
// the same place, numbered as pasA() numbers them (0 when not known).
std::vector<EvenementPas> pasEntre(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin);

// pasEntre() for a view that follows a run: the events decoded are kept,
// and each call decodes only the writes recorded since the last one, while
// the history still holds where it stopped and the view has not gone back
// before what is kept; otherwise it starts again as pasEntre() does.
class RangeePasSuivie
{
public:
    std::vector<EvenementPas> pasEntre(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin);

    // The same events as kept, without copying them (a view redrawn at
    // every frame reads thousands): valid until the next call; their
    // `indice` counts the writes since the history was emptied, not
    // points[] (subtract h.points.oublies()).
    using Iterateur = std::deque<EvenementPas>::const_iterator;
    std::pair<Iterateur, Iterateur> tranche(const HistoriqueChronogramme &h, std::size_t debut, std::size_t fin);

private:
    // Bounds what is kept: a delay-0 run makes a million steps.
    static constexpr std::size_t GARDES_MAX = 4 * RECUL_MAX;
    const HistoriqueChronogramme *historique_ = nullptr;
    // Writes numbered since the history was emptied: [depuis_, fin_) decoded.
    std::uint64_t depuis_ = 0, fin_ = 0;
    std::int64_t instantFinNs_ = 0; // the write before fin_, to know it again
    DecodeurPas decodeur_;
    bool numerosConnus_ = false;
    std::deque<EvenementPas> evenements_; // `indice`: the write's number, as depuis_
};

// pasA() for a pointer that moves on as a run is followed: each call goes
// on decoding from the write where the last one stopped, while the history
// still holds it and the pointer has not gone back; otherwise it starts
// again as pasA() does. The same answers, without decoding a long run
// again at every frame.
class SurvolPas
{
public:
    std::optional<EvenementPas> pasA(const HistoriqueChronogramme &h, std::int64_t instantNs);

private:
    struct Etat
    {
        const HistoriqueChronogramme *historique;
        std::uint64_t fin;         // the next write to decode, numbered since the history was emptied
        std::int64_t instantFinNs; // the time of the write before it, to know it again
        DecodeurPas decodeur;
        std::optional<EvenementPas> dernier;
        bool numerosConnus;
    };
    std::optional<Etat> etat_;
};

} // namespace moteur
