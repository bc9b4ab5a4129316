#include "modele/historique.h"

namespace moteur {

std::string texteLacune(std::uint64_t manquees)
{
    return manquees == 1 ? std::string("1 écriture manquée") : std::to_string(manquees) + " écritures manquées";
}

std::size_t HistoriqueChronogramme::indiceA(std::int64_t instantNs) const
{
    // First strictly after, then one back.
    const std::size_t apres
        = points.premierNonAvant(instantNs + 1, [](const PointChronogramme &p) { return p.instantNs; });
    return apres == 0 ? points.taille() : apres - 1;
}

float HistoriqueChronogramme::aiguilleA(std::int64_t instantNs) const
{
    // The latest of the last sample and the last write at or before the time.
    std::int64_t quand = INT64_MIN;
    float angle = 0.0f;
    const std::size_t e
        = aiguille.premierNonAvant(instantNs + 1, [](const EchantillonAiguille &s) { return s.instantNs; });
    if (e > 0) {
        quand = aiguille[e - 1].instantNs;
        angle = aiguille[e - 1].angle;
    }
    const std::size_t p = indiceA(instantNs);
    if (p < points.taille() && points[p].instantNs >= quand)
        angle = points[p].aiguille;
    return angle;
}

std::size_t HistoriqueChronogramme::lacuneA(std::int64_t instantNs) const
{
    // Gaps follow one another in time: the first one ending after the time.
    const std::size_t k
        = lacunes.premierNonAvant(instantNs + 1, [](const LacuneChronogramme &l) { return l.finNs; });
    return k < lacunes.taille() && lacunes[k].debutNs < instantNs ? k : lacunes.taille();
}

const RetardChronogramme *HistoriqueChronogramme::retardDe(std::size_t i) const
{
    if (i >= points.taille() || !points[i].enRetard())
        return nullptr;
    const std::int64_t t = points[i].instantNs;
    const std::size_t k = retards.premierNonAvant(t, [](const RetardChronogramme &r) { return r.instantNs; });
    // The first kept at that instant: late steps are half a delay apart at least.
    return k < retards.taille() && retards[k].instantNs == t ? &retards[k] : nullptr;
}

} // namespace moteur
