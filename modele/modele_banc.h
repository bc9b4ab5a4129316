#pragma once
// What the demonstration bench does with the four low lines, without any
// widget: the relays, the coil currents, their magnetic field and the compass
// needle that plays the rotor.
//
// Angles are compass bearings in degrees: 0 is north (up on the screen),
// growing clockwise (90 east, to the right).

#include <cstdint>

namespace moteur {

// The circuit's state for one byte; only D0 to D3 matter.
struct CircuitBanc
{
    bool relais1 = false; // RELAIS 1, energised by D0
    bool relais2 = false; // RELAIS 2, energised by D3
    int courant1 = 0;     // BOBINE 1, fed by D1: +1, -1 (reversed by RELAIS 1) or 0
    int courant2 = 0;     // BOBINE 2, fed by D2: +1, -1 (reversed by RELAIS 2) or 0

    static CircuitBanc depuisOctet(std::uint8_t octet);
};

// A field in the bench's plane, in units of one coil's field at the compass.
struct ChampBanc
{
    double est = 0.0;
    double nord = 0.0;

    double intensite() const;
    // Bearing of the field; 0 for a null field.
    double angle() const;
};

// A bearing as it reads with `decimales` decimals: rounded, then brought
// into [0, 360), so that 359.7 reads 0 and never 360, and -0.2 reads 0.
// A value that is not finite is returned as it is.
double capArrondi(double degres, int decimales);

class ModeleBanc
{
public:
    // Field of one coil carrying current, at the compass.
    static constexpr double CHAMP_BOBINE = 1.0;
    // The earth's field, northwards: weak, so it only shows with no current.
    static constexpr double CHAMP_TERRE = 0.03;
    // Angular acceleration per unit of field and of sin(angle to the field),
    // in rad/s^2: (25 rad/s)^2, about 4 oscillations a second in one coil's field.
    static constexpr double RAIDEUR = 625.0;
    // Damping of the angular velocity, 1/s: the needle overshoots a little
    // and comes to rest within about half a second.
    static constexpr double AMORTISSEMENT = 20.0;
    // Fixed integration step, in nanoseconds (1 ms).
    static constexpr std::int64_t PAS_NS = 1'000'000;
    // Longest advance in one call; the needle has long settled by then, and
    // a suspended machine does not make the next frame compute for hours.
    static constexpr double AVANCE_MAX_SECONDES = 10.0;

    // The field of the coils alone, and with the earth's.
    static ChampBanc champBobines(const CircuitBanc &circuit);
    static ChampBanc champTotal(const CircuitBanc &circuit);

    // Puts the byte on the lines from now on.
    void appliquerOctet(std::uint8_t octet);
    std::uint8_t octet() const { return octet_; }
    const CircuitBanc &circuit() const { return circuit_; }
    ChampBanc champ() const { return champTotal(circuit_); }

    // Lets `secondes` of time pass with the present byte, in fixed steps;
    // what is left of a step is kept for the next call. A negative,
    // non-finite or null time changes nothing.
    void avancer(double secondes);
    // The same in whole nanoseconds, so that advances cut at the times of
    // writes add up exactly.
    void avancerNs(std::int64_t nanosecondes);

    // The needle at rest on the field: nothing will move until the next write.
    bool auRepos() const;

    // The needle's bearing in [0, 360), and the same counted from the start
    // without wrapping, so that whole turns and missed steps show.
    double angle() const;
    double angleCumule() const;
    // Angular velocity, degrees per second (clockwise positive).
    double vitesse() const;

    // Places the needle (tests, start-up); the time left over is dropped.
    void placerAiguille(double degres, double vitesseDegresParSeconde = 0.0);

private:
    void pas(double dt);

    std::uint8_t octet_ = 0;
    CircuitBanc circuit_;
    double theta_ = 0.0; // radians, unwrapped
    double omega_ = 0.0; // radians per second
    std::int64_t resteNs_ = 0;
};

} // namespace moteur
