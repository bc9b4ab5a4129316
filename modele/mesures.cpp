#include "modele/mesures.h"

#include <algorithm>

namespace moteur {

namespace {

constexpr double NS_PAR_SECONDE = 1e9;

// The first step made after `instantNs`.
std::vector<PasMesure>::const_iterator premierApres(std::vector<PasMesure>::const_iterator debut,
                                                    std::vector<PasMesure>::const_iterator fin, std::int64_t instantNs)
{
    return std::upper_bound(debut, fin, instantNs, [](std::int64_t t, const PasMesure &p) { return t < p.instantNs; });
}

} // namespace

double toursParPas(ModePas mode)
{
    return mode == ModePas::Demi ? 0.125 : 0.25;
}

MesureCurseurs mesurerEntreCurseurs(std::int64_t t1Ns, std::int64_t t2Ns, const std::vector<PasMesure> &pas,
                                    const Intervalle &enregistrement, const std::vector<Intervalle> &lacunes)
{
    MesureCurseurs m;
    const std::int64_t debut = std::min(t1Ns, t2Ns);
    const std::int64_t fin = std::max(t1Ns, t2Ns);
    m.ecartNs = fin - debut;
    if (m.ecartNs > 0)
        m.frequenceHz = NS_PAR_SECONDE / double(m.ecartNs);
    m.horsEnregistrement = debut < enregistrement.debutNs || fin > enregistrement.finNs;

    const std::int64_t a = std::max(debut, enregistrement.debutNs);
    const std::int64_t b = std::min(fin, enregistrement.finNs);
    if (b <= a)
        return m;
    m.dureeEnregistreeNs = b - a;
    m.ecrituresManquees = std::any_of(lacunes.begin(), lacunes.end(),
                                      [&](const Intervalle &l) { return l.debutNs < b && l.finNs > a; });
    // (a, b]: a step on the earlier cursor started before the span.
    const auto premier = premierApres(pas.begin(), pas.end(), a);
    const auto dernier = premierApres(premier, pas.end(), b);
    double tours = 0.0;
    for (auto p = premier; p != dernier; ++p) {
        ++(p->mode == ModePas::Demi ? m.demiPas : m.pasEntiers);
        tours += toursParPas(p->mode);
    }
    m.pas = m.pasEntiers + m.demiPas;
    const double secondes = double(m.dureeEnregistreeNs) / NS_PAR_SECONDE;
    m.pasParSeconde = double(m.pas) / secondes;
    m.toursParMinute = tours / (secondes / 60.0);
    return m;
}

const PasMesure *pasA(const std::vector<PasMesure> &pas, std::int64_t instantNs)
{
    const auto apres = premierApres(pas.begin(), pas.end(), instantNs);
    if (apres == pas.begin())
        return nullptr;
    const PasMesure &p = *(apres - 1);
    if (p.finNs && instantNs >= *p.finNs)
        return nullptr;
    return &p;
}

std::optional<std::int64_t> dureePasNs(const PasMesure &pas)
{
    if (!pas.finNs)
        return std::nullopt;
    return *pas.finNs - pas.instantNs;
}

std::optional<double> cadencePas(const PasMesure &pas)
{
    const std::optional<std::int64_t> duree = dureePasNs(pas);
    if (!duree || *duree <= 0)
        return std::nullopt;
    return NS_PAR_SECONDE / double(*duree);
}

} // namespace moteur
