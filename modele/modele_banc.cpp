#include "modele/modele_banc.h"

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGRES_PAR_RADIAN = 180.0 / PI;

// A needle exactly against the field feels no torque, a balance that a real
// needle never holds: closer than this to it, it is tipped clockwise.
constexpr double ECART_MAX = PI - 0.01;

constexpr std::int64_t NS_PAR_SECONDE = 1'000'000'000;

// Below this a current is taken as settled, so that the model comes to rest.
constexpr double ECART_COURANT = 1e-6;

bool dansPlage(double valeur, double max)
{
    return std::isfinite(valeur) && valeur >= 0.0 && valeur <= max;
}

std::string millisecondes(double secondes)
{
    return std::to_string(std::lround(secondes * 1000.0)) + " ms";
}

} // namespace

std::string ParametresBanc::erreur() const
{
    if (!std::isfinite(raideur) || raideur <= 0.0 || raideur > RAIDEUR_MAX)
        return "La raideur K doit être comprise entre 0 (exclu) et " + std::to_string(int(RAIDEUR_MAX)) + " s⁻².";
    if (!dansPlage(amortissement, AMORTISSEMENT_MAX))
        return "L'amortissement c doit être compris entre 0 et " + std::to_string(int(AMORTISSEMENT_MAX)) + " s⁻¹.";
    if (!dansPlage(champTerre, CHAMP_TERRE_MAX))
        return "Le champ terrestre doit être compris entre 0 et 0,5 champ de bobine.";
    if (!dansPlage(constanteTemps, CONSTANTE_TEMPS_MAX))
        return "La constante de temps des bobines doit être comprise entre 0 et " + millisecondes(CONSTANTE_TEMPS_MAX)
               + ".";
    if (!dansPlage(collageRelais, TEMPS_RELAIS_MAX) || !dansPlage(retombeeRelais, TEMPS_RELAIS_MAX))
        return "Les temps de collage et de retombée des relais doivent être compris entre 0 et "
               + millisecondes(TEMPS_RELAIS_MAX) + ".";
    return std::string();
}

bool ParametresBanc::operator==(const ParametresBanc &autre) const
{
    return raideur == autre.raideur && amortissement == autre.amortissement && champTerre == autre.champTerre
           && constanteTemps == autre.constanteTemps && collageRelais == autre.collageRelais
           && retombeeRelais == autre.retombeeRelais;
}

CircuitBanc CircuitBanc::depuisOctet(std::uint8_t octet)
{
    CircuitBanc c;
    c.relais1 = (octet & 0x01) != 0;
    c.relais2 = (octet & 0x08) != 0;
    // A relay's changeover swaps the ends of its coil on the supply and the feed line.
    if (octet & 0x02)
        c.courant1 = c.relais1 ? -1 : 1;
    if (octet & 0x04)
        c.courant2 = c.relais2 ? -1 : 1;
    return c;
}

double ChampBanc::intensite() const
{
    return std::hypot(est, nord);
}

double ChampBanc::angle() const
{
    if (est == 0.0 && nord == 0.0)
        return 0.0;
    const double a = std::atan2(est, nord) * DEGRES_PAR_RADIAN;
    return a < 0.0 ? a + 360.0 : a;
}

double capArrondi(double degres, int decimales)
{
    if (!std::isfinite(degres))
        return degres;
    const double echelle = std::pow(10.0, decimales);
    const double tour = 360.0 * echelle;
    double unites = std::fmod(std::round(degres * echelle), tour);
    if (unites < 0.0)
        unites += tour;
    // + 0.0 turns a rounded -0 into 0.
    return unites / echelle + 0.0;
}

ChampBanc ModeleBanc::champBobines(const CircuitBanc &circuit)
{
    // BOBINE 1 lies below the compass, its axis vertical: a direct current
    // points its field north. BOBINE 2 lies to its left, axis horizontal: east.
    // So 2, 4, 3, 12 point the field N, E, S, W: a clockwise quarter turn a step.
    return {circuit.courant2 * CHAMP_BOBINE, circuit.courant1 * CHAMP_BOBINE};
}

ChampBanc ModeleBanc::champTotal(const CircuitBanc &circuit)
{
    ChampBanc c = champBobines(circuit);
    c.nord += CHAMP_TERRE;
    return c;
}

ModeleBanc::ModeleBanc(const ParametresBanc &parametres)
{
    regler(parametres);
}

bool ModeleBanc::regler(const ParametresBanc &parametres)
{
    if (!parametres.erreur().empty())
        return false;
    parametres_ = parametres;
    // Ideal coils follow their lines from now on.
    if (parametres_.constanteTemps == 0.0) {
        for (int b = 0; b < 2; ++b)
            courants_[b] = cibleCourant(b);
    }
    return true;
}

ChampBanc ModeleBanc::champ() const
{
    return {courants_[1] * CHAMP_BOBINE, courants_[0] * CHAMP_BOBINE + parametres_.champTerre};
}

ChampBanc ModeleBanc::champCommande() const
{
    ChampBanc c = champBobines(circuit_);
    c.nord += parametres_.champTerre;
    return c;
}

bool ModeleBanc::relaisEnTransfert(int relais) const
{
    return relais >= 0 && relais < 2 && relais_[relais].transfertNs > 0;
}

double ModeleBanc::cibleCourant(int bobine) const
{
    // BOBINE 1 is fed by D1 through RELAIS 1's changeover, BOBINE 2 by D2
    // through RELAIS 2's; an open contact carries nothing.
    const bool alimentee = (octet_ & (bobine == 0 ? 0x02 : 0x04)) != 0;
    const Relais &r = relais_[bobine];
    if (!alimentee || r.transfertNs > 0)
        return 0.0;
    return r.travail ? -1.0 : 1.0;
}

void ModeleBanc::appliquerOctet(std::uint8_t octet)
{
    octet_ = octet;
    circuit_ = CircuitBanc::depuisOctet(octet);
    const bool lignes[2] = {circuit_.relais1, circuit_.relais2};
    for (int k = 0; k < 2; ++k) {
        Relais &r = relais_[k];
        if (lignes[k] == r.travail)
            continue;
        // A new changeover, also when the line turns back during one: the
        // contact opens now and closes on the side asked once the time is
        // out. The next integration step starts resteNs_ before this write.
        r.travail = lignes[k];
        const double duree = r.travail ? parametres_.collageRelais : parametres_.retombeeRelais;
        const std::int64_t ns = std::llround(duree * double(NS_PAR_SECONDE));
        r.transfertNs = ns > 0 ? ns + resteNs_ : 0;
        // Opening the contact cuts its coil's current at once.
        if (r.transfertNs > 0)
            courants_[k] = 0.0;
    }
    if (parametres_.constanteTemps == 0.0) {
        for (int b = 0; b < 2; ++b)
            courants_[b] = cibleCourant(b);
    }
}

void ModeleBanc::avancer(double secondes)
{
    if (!std::isfinite(secondes) || secondes <= 0.0)
        return;
    if (secondes > AVANCE_MAX_SECONDES)
        secondes = AVANCE_MAX_SECONDES;
    // Whole nanoseconds, so that many short advances add up exactly to one long one.
    avancerNs(std::llround(secondes * 1e9));
}

void ModeleBanc::avancerNs(std::int64_t nanosecondes)
{
    if (nanosecondes <= 0)
        return;
    constexpr std::int64_t MAX_NS = std::int64_t(AVANCE_MAX_SECONDES * 1e9);
    resteNs_ += nanosecondes > MAX_NS ? MAX_NS : nanosecondes;
    const double dt = static_cast<double>(PAS_NS) * 1e-9;
    while (resteNs_ >= PAS_NS) {
        pas(dt);
        resteNs_ -= PAS_NS;
    }
}

void ModeleBanc::avancerCourants(std::int64_t dureeNs)
{
    const double tau = parametres_.constanteTemps;
    for (int k = 0; k < 2; ++k) {
        Relais &r = relais_[k];
        std::int64_t reste = dureeNs;
        if (r.transfertNs > 0) {
            const std::int64_t ouvert = std::min(reste, r.transfertNs);
            r.transfertNs -= ouvert;
            reste -= ouvert;
            courants_[k] = 0.0;
        }
        if (reste <= 0)
            continue;
        const double cible = cibleCourant(k);
        if (tau == 0.0) {
            courants_[k] = cible;
            continue;
        }
        // First order, exact over the time whatever its length.
        courants_[k] = cible + (courants_[k] - cible) * std::exp(-double(reste) / double(NS_PAR_SECONDE) / tau);
        if (std::abs(courants_[k] - cible) < ECART_COURANT)
            courants_[k] = cible;
    }
}

void ModeleBanc::pas(double dt)
{
    // The needle feels the field of the currents at the end of the step:
    // with ideal coils the byte's own field, from the step after the write.
    avancerCourants(PAS_NS);
    const ChampBanc b = champ();
    const double s = std::sin(theta_);
    const double c = std::cos(theta_);
    // Angle from the needle to the field, from the field's components across
    // and along the needle.
    double ecart = std::atan2(b.est * c - b.nord * s, b.est * s + b.nord * c);
    if (ecart > ECART_MAX)
        ecart = ECART_MAX;
    else if (ecart < -ECART_MAX)
        ecart = -ECART_MAX;
    const double acceleration = parametres_.raideur * b.intensite() * std::sin(ecart)
                                - parametres_.amortissement * omega_;
    // Semi-implicit Euler: the new velocity moves the needle, which keeps
    // the damped oscillation stable at this step.
    omega_ += acceleration * dt;
    theta_ += omega_ * dt;
}

bool ModeleBanc::auRepos() const
{
    // Below what a repaint would show (0.05 degree), and slow enough that it
    // stays so.
    for (int k = 0; k < 2; ++k) {
        if (relais_[k].transfertNs > 0 || courants_[k] != cibleCourant(k))
            return false;
    }
    const ChampBanc b = champ();
    const double ecart = std::remainder(angleCumule() - b.angle(), 360.0);
    return std::abs(ecart) < 0.02 && std::abs(vitesse()) < 0.02;
}

double ModeleBanc::angle() const
{
    double a = std::fmod(angleCumule(), 360.0);
    if (a < 0.0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

double ModeleBanc::angleCumule() const
{
    return theta_ * DEGRES_PAR_RADIAN;
}

double ModeleBanc::vitesse() const
{
    return omega_ * DEGRES_PAR_RADIAN;
}

void ModeleBanc::placerAiguille(double degres, double vitesseDegresParSeconde)
{
    if (!std::isfinite(degres) || !std::isfinite(vitesseDegresParSeconde))
        return;
    theta_ = degres / DEGRES_PAR_RADIAN;
    omega_ = vitesseDegresParSeconde / DEGRES_PAR_RADIAN;
    resteNs_ = 0;
}

} // namespace moteur
