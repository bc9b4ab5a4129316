#include "modele/essai_vitesse.h"

#include "modele/compteur_pas.h"

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double NS_PAR_SECONDE = 1e9;

// The search of the shortest period: its grid, how far above a period the
// runs must lose nothing too, so that a lucky period among losing ones is
// not taken for the limit, and where it gives up (a second a step is past
// any bench worth driving, and keeps the search to a fraction of a second).
constexpr double GRILLE = 0.0005;
constexpr double MARGE_RECHERCHE = 0.2;
constexpr double RECHERCHE_MAX = 1.0;

// The longest the last byte of a run is held for the needle to settle.
constexpr int TENUE_FINALE_MS = 10'000;

double periodeDuPas(const EssaiVitesse &e, std::int64_t numero)
{
    if (numero >= e.rampe.pas)
        return e.periode;
    return e.rampe.periodeDepart + (e.periode - e.rampe.periodeDepart) * double(numero) / double(e.rampe.pas);
}

bool periodeValide(double secondes)
{
    return std::isfinite(secondes) && secondes > 0.0 && secondes <= EssaiVitesse::PERIODE_MAX;
}

} // namespace

const std::vector<std::uint8_t> &sequenceDuMode(ModePas mode)
{
    static const std::vector<std::uint8_t> UNE_PHASE = {2, 4, 3, 12};
    static const std::vector<std::uint8_t> DEUX_PHASES = {6, 7, 15, 14};
    static const std::vector<std::uint8_t> DEMI_PAS = {2, 6, 4, 7, 3, 15, 12, 14};
    static const std::vector<std::uint8_t> AUCUN;
    switch (mode) {
    case ModePas::Aucun:
        return AUCUN;
    case ModePas::UnePhase:
        return UNE_PHASE;
    case ModePas::DeuxPhases:
        return DEUX_PHASES;
    case ModePas::DemiPas:
        break;
    }
    return DEMI_PAS;
}

std::string EssaiVitesse::erreur() const
{
    if (sequence.empty())
        return "La séquence ne contient aucun pas.";
    for (std::uint8_t octet : sequence) {
        if (octet > 15)
            return "Les valeurs de la séquence doivent être comprises entre 0 et 15.";
    }
    if (!periodeValide(periode))
        return "La période des pas doit être comprise entre 0 (exclu) et 10 s.";
    if (cycles < 1)
        return "Le nombre de cycles doit être au moins 1.";
    if (rampe.pas < 0)
        return "Le nombre de pas de la rampe ne peut pas être négatif.";
    if (rampe.pas > 0 && !periodeValide(rampe.periodeDepart))
        return "La période de départ de la rampe doit être comprise entre 0 (exclu) et 10 s.";
    if (std::int64_t(cycles) * std::int64_t(sequence.size()) + 2 > ECRITURES_MAX)
        return "L'essai demande trop d'écritures : " + std::to_string(ECRITURES_MAX) + " au plus.";
    if (duree() > DUREE_MAX)
        return "L'essai durerait plus d'une heure sur le banc : réduisez le nombre de cycles ou la période.";
    return parametres.erreur();
}

double EssaiVitesse::duree() const
{
    // The cycles and the first step once more, the ramp's part summed whole.
    const double n = double(cycles) * double(sequence.size()) + 1.0;
    const double m = std::min(n, double(std::max(rampe.pas, 0)));
    const double rampeSeule = m > 0 ? m * rampe.periodeDepart
                                          + (periode - rampe.periodeDepart) * m * (m - 1) / (2 * rampe.pas)
                                    : 0.0;
    return rampeSeule + (n - m) * periode;
}

BilanEssai essayerVitesse(const EssaiVitesse &essai)
{
    BilanEssai bilan;
    bilan.erreur = essai.erreur();
    if (!bilan.erreur.empty())
        return bilan;
    ModeleBanc modele(essai.parametres);
    CompteurPas compteur;
    std::int64_t numero = 0;
    // Each write held its own period, rounded once to the nanosecond.
    const auto ecrire = [&](std::uint8_t octet) {
        modele.appliquerOctet(octet);
        compteur.ecriture(modele);
        avancerEnComptant(modele, compteur, std::llround(periodeDuPas(essai, numero++) * NS_PAR_SECONDE));
    };
    for (int c = 0; c < essai.cycles; ++c) {
        for (std::uint8_t octet : essai.sequence)
            ecrire(octet);
    }
    ecrire(essai.sequence.front());
    // The last byte held until the needle settles: the last steps are judged
    // on where it stops, not on when the current is cut.
    for (int ms = 0; ms < TENUE_FINALE_MS && (!modele.auRepos() || compteur.enCours() > 0); ++ms)
        avancerEnComptant(modele, compteur, ModeleBanc::PAS_NS);
    modele.appliquerOctet(0);
    compteur.ecriture(modele);
    bilan.envoyes = compteur.envoyes();
    bilan.effectues = compteur.effectues();
    bilan.perdus = compteur.perdus();
    return bilan;
}

double frequenceNaturelle(const ParametresBanc &p, double champ)
{
    return std::sqrt(p.raideur * std::abs(champ)) / (2.0 * PI);
}

double tauxAmortissement(const ParametresBanc &p)
{
    return p.amortissement / (2.0 * std::sqrt(p.raideur * ModeleBanc::CHAMP_BOBINE));
}

double depassement(const ParametresBanc &p)
{
    const double zeta = tauxAmortissement(p);
    if (zeta >= 1.0)
        return 0.0;
    return std::exp(-PI * zeta / std::sqrt(1.0 - zeta * zeta));
}

double periodeMinimaleDepuisRepos(ModePas mode, const ParametresBanc &p, const Avancement &avancement)
{
    if (!p.erreur().empty() || sequenceDuMode(mode).empty())
        return 0.0;
    EssaiVitesse essai;
    essai.sequence = sequenceDuMode(mode);
    essai.parametres = p;
    const auto sansPerte = [&](double periode) {
        essai.periode = periode;
        const BilanEssai b = essayerVitesse(essai);
        return b.erreur.empty() && b.perdus == 0;
    };
    // Up from the shortest period on the grid: the first that loses none,
    // followed by a stretch that loses none either.
    const int n = int(std::lround(RECHERCHE_MAX / GRILLE));
    int plusCourt = 0;
    for (int k = 1; k <= n; ++k) {
        if (avancement.annule())
            return 0.0;
        if (sansPerte(k * GRILLE)) {
            if (plusCourt == 0)
                plusCourt = k;
            if ((k - plusCourt) * GRILLE >= MARGE_RECHERCHE * plusCourt * GRILLE)
                return plusCourt * GRILLE;
        } else {
            plusCourt = 0;
        }
    }
    return 0.0;
}

MesureBanc constantesDepuisMesure(double periode, double rapport, const ParametresBanc &base)
{
    MesureBanc m;
    m.parametres = base;
    if (!std::isfinite(periode) || periode <= 0.0) {
        m.erreur = "La période des petites oscillations doit être un nombre de secondes positif.";
        return m;
    }
    if (!std::isfinite(rapport) || rapport <= 1.0) {
        m.erreur = "Le rapport de deux amplitudes successives doit être supérieur à 1 : chaque oscillation est "
                   "plus petite que la précédente.";
        return m;
    }
    // Two successive swings, one each side, are half a damped period apart:
    // their ratio is exp(c T / 4); and omega0^2 = omega_d^2 + (c / 2)^2.
    const double c = 4.0 * std::log(rapport) / periode;
    const double omegaD = 2.0 * PI / periode;
    ParametresBanc p = base;
    p.amortissement = c;
    p.raideur = (omegaD * omegaD + c * c / 4.0) / ModeleBanc::CHAMP_BOBINE;
    const std::string erreur = p.erreur();
    if (!erreur.empty()) {
        m.erreur = "Ces mesures donnent des constantes hors limites. " + erreur;
        return m;
    }
    m.parametres = p;
    return m;
}

} // namespace moteur
