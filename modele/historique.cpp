#include "modele/historique.h"

namespace moteur {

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

} // namespace moteur
