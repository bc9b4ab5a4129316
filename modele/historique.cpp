#include "modele/historique.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace moteur {

std::string texteLacune(std::uint64_t manquees)
{
    return manquees == 1 ? std::string("1 écriture manquée") : std::to_string(manquees) + " écritures manquées";
}

std::size_t HistoriqueChronogramme::indiceA(std::int64_t instantNs) const
{
    // First strictly after, then one back.
    const std::size_t apres = points.premierNonAvant(instantNs + 1,
                                                     [](const PointChronogramme &p) { return p.instantNs; });
    return apres == 0 ? points.taille() : apres - 1;
}

float HistoriqueChronogramme::aiguilleA(std::int64_t instantNs) const
{
    // The latest of the last sample and the last write at or before the time.
    std::int64_t quand = INT64_MIN;
    float angle = 0.0f;
    const std::size_t e = aiguille.premierNonAvant(instantNs + 1,
                                                   [](const EchantillonAiguille &s) { return s.instantNs; });
    if (e > 0) {
        quand = aiguille[e - 1].instantNs;
        angle = aiguille[e - 1].angle;
    }
    const std::size_t p = indiceA(instantNs);
    if (p < points.taille() && points[p].instantNs >= quand)
        angle = points[p].aiguille;
    return angle;
}

namespace {

// A current in [-1, 1] in `echelle` units; the model never goes past a full current.
template <typename Entier>
Entier enUnites(double courant, double echelle)
{
    const double borne = std::clamp(courant, -1.0, 1.0);
    return Entier(std::lround(borne * echelle));
}

} // namespace

void PointChronogramme::fixerCourants(double courant1, double courant2)
{
    centiemes1 = enUnites<std::int8_t>(courant1, 100.0);
    centiemes2 = enUnites<std::int8_t>(courant2, 100.0);
}

void EchantillonAiguille::fixerCourants(double courant1, double courant2)
{
    courant1Brut = enUnites<std::int16_t>(courant1, ECHELLE_COURANT);
    courant2Brut = enUnites<std::int16_t>(courant2, ECHELLE_COURANT);
}

void ResumePoints::ajouter(const PointChronogramme &p)
{
    if (vide()) {
        champMin = champMax = p.champ;
        aiguilleMin = aiguilleMax = p.aiguille;
    } else {
        champMin = std::min(champMin, p.champ);
        champMax = std::max(champMax, p.champ);
        aiguilleMin = std::min(aiguilleMin, p.aiguille);
        aiguilleMax = std::max(aiguilleMax, p.aiguille);
    }
    valeurs |= std::uint16_t(1u << (p.octet & 0x0F));
}

void ResumePoints::ajouter(const ResumePoints &r)
{
    if (r.vide())
        return;
    if (vide()) {
        *this = r;
        return;
    }
    valeurs |= r.valeurs;
    champMin = std::min(champMin, r.champMin);
    champMax = std::max(champMax, r.champMax);
    aiguilleMin = std::min(aiguilleMin, r.aiguilleMin);
    aiguilleMax = std::max(aiguilleMax, r.aiguilleMax);
}

void HistoriqueChronogramme::ajouterPoint(const PointChronogramme &p)
{
    // Kept only while every write went through here: then write number a
    // (since vider()) is points[a - oublies()] and lies in block a / 64.
    if (resumees_ == points.oublies() + points.taille()) {
        ResumePoints r;
        r.ajouter(p);
        if (resumees_ % CapacitesHistorique::ECRITURES_PAR_BLOC == 0)
            blocs_.ajouter(r);
        else
            blocs_[blocs_.taille() - 1].ajouter(r);
        ++resumees_;
    }
    points.ajouter(p);
}

void HistoriqueChronogramme::vider()
{
    points.vider();
    aiguille.vider();
    pertes.vider();
    lacunes.vider();
    retards.vider();
    blocs_.vider();
    resumees_ = 0;
}

ResumePoints HistoriqueChronogramme::resume(std::size_t i, std::size_t j) const
{
    ResumePoints r;
    j = std::min(j, points.taille());
    const std::size_t bloc = CapacitesHistorique::ECRITURES_PAR_BLOC;
    if (resumees_ == points.oublies() + points.taille() && i < j) {
        // The whole blocks within [i, j), by their numbers since vider().
        const std::uint64_t a = points.oublies() + i, b = points.oublies() + j;
        const std::uint64_t premier = (a + bloc - 1) / bloc, fin = b / bloc;
        if (premier < fin && premier >= blocs_.oublies() && fin - blocs_.oublies() <= blocs_.taille()) {
            for (std::size_t k = i; k < std::size_t(premier * bloc - points.oublies()); ++k)
                r.ajouter(points[k]);
            for (std::uint64_t n = premier; n < fin; ++n)
                r.ajouter(blocs_[std::size_t(n - blocs_.oublies())]);
            for (std::size_t k = std::size_t(fin * bloc - points.oublies()); k < j; ++k)
                r.ajouter(points[k]);
            return r;
        }
    }
    for (std::size_t k = i; k < j; ++k)
        r.ajouter(points[k]);
    return r;
}

std::size_t HistoriqueChronogramme::lacuneA(std::int64_t instantNs) const
{
    // Gaps follow one another in time: the first one ending after the time.
    const std::size_t k = lacunes.premierNonAvant(instantNs + 1, [](const LacuneChronogramme &l) { return l.finNs; });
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

namespace {

// The values of `source` from `de` to `a` (excluded), widened by one on each
// side, into `cible` sized to them.
template <typename T>
void copierTranche(const AnneauBorne<T> &source, std::size_t de, std::size_t a, AnneauBorne<T> &cible)
{
    de = de > 0 ? de - 1 : 0;
    a = std::min(a + 1, source.taille());
    cible = AnneauBorne<T>(a > de ? a - de : 1);
    for (std::size_t i = de; i < a; ++i)
        cible.ajouter(source[i]);
}

} // namespace

HistoriqueChronogramme extraitHistorique(const HistoriqueChronogramme &h, std::int64_t debutNs, std::int64_t finNs)
{
    const auto instantPoint = [](const PointChronogramme &p) { return p.instantNs; };
    const auto instantAiguille = [](const EchantillonAiguille &s) { return s.instantNs; };
    const auto instantPerte = [](std::int64_t t) { return t; };
    const auto apres = [&](const auto &anneau, const auto &cle) {
        return finNs == INT64_MAX ? anneau.taille() : anneau.premierNonAvant(finNs + 1, cle);
    };
    HistoriqueChronogramme e(CapacitesHistorique{1, 1, 1, 1, 1});
    const std::size_t courant = h.indiceA(debutNs);
    // The currents' curves run from the sample before the span to the write
    // or sample after it: the copy keeps those too, so that it paints the
    // same curves up to its right edge.
    const auto unDePlus = [](const auto &anneau, std::size_t fin) { return std::min(anneau.taille(), fin + 1); };
    copierTranche(h.points, courant < h.points.taille() ? courant : 0,
                  unDePlus(h.points, apres(h.points, instantPoint)), e.points);
    const std::size_t avant = h.aiguille.premierNonAvant(debutNs, instantAiguille);
    copierTranche(h.aiguille, avant > 0 ? avant - 1 : 0, unDePlus(h.aiguille, apres(h.aiguille, instantAiguille)),
                  e.aiguille);
    copierTranche(h.pertes, h.pertes.premierNonAvant(debutNs, instantPerte), apres(h.pertes, instantPerte), e.pertes);
    // Gaps by their end, late steps by their write.
    const auto finLacune = [](const LacuneChronogramme &l) { return l.finNs; };
    const auto instantRetard = [](const RetardChronogramme &r) { return r.instantNs; };
    copierTranche(h.lacunes, h.lacunes.premierNonAvant(debutNs, finLacune), apres(h.lacunes, finLacune), e.lacunes);
    copierTranche(h.retards, h.retards.premierNonAvant(debutNs, instantRetard), apres(h.retards, instantRetard),
                  e.retards);
    e.debutNs = h.debutNs;
    e.finNs = h.finNs;
    return e;
}

} // namespace moteur
