#include "modele/modele_banc.h"

#include <cmath>

namespace moteur {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGRES_PAR_RADIAN = 180.0 / PI;

// A needle exactly against the field feels no torque, a balance that a real
// needle never holds: closer than this to it, it is tipped clockwise.
constexpr double ECART_MAX = PI - 0.01;

} // namespace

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

void ModeleBanc::appliquerOctet(std::uint8_t octet)
{
    octet_ = octet;
    circuit_ = CircuitBanc::depuisOctet(octet);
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

void ModeleBanc::pas(double dt)
{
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
    const double acceleration = RAIDEUR * b.intensite() * std::sin(ecart) - AMORTISSEMENT * omega_;
    // Semi-implicit Euler: the new velocity moves the needle, which keeps
    // the damped oscillation stable at this step.
    omega_ += acceleration * dt;
    theta_ += omega_ * dt;
}

bool ModeleBanc::auRepos() const
{
    // Below what a repaint would show (0.05 degree), and slow enough that it
    // stays so.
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
