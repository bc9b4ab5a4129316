#pragma once
// What the demonstration bench does with the four low lines, without any
// widget: the relays, the coil currents, their magnetic field and the compass
// needle that plays the rotor.
//
// Angles are compass bearings in degrees: 0 is north (up on the screen),
// growing clockwise (90 east, to the right).

#include <cstdint>
#include <string>

namespace moteur {

// What can be set on the model of the bench: the needle's constants, the
// earth's field, and how fast the coils and relays answer their lines.
// The defaults make the bench behave as it does with ideal coils and relays
// within a few milliseconds (see the README).
struct ParametresBanc
{
    // Angular acceleration per unit of field and of sin(angle to the field),
    // in rad/s^2: (25 rad/s)^2, about 4 oscillations a second in one coil's field.
    double raideur = 625.0;
    // Damping of the angular velocity, 1/s: the needle overshoots a quarter
    // of a step and comes to rest within about half a second.
    double amortissement = 20.0;
    // The earth's field, northwards, in units of one coil's field: weak, so
    // it only shows with no current.
    double champTerre = 0.03;
    // Time constant L/R of a coil, seconds: its current reaches 63 % of its
    // new value after this.
    double constanteTemps = 0.002;
    // Time a relay takes to change over once its line is set (operate) or
    // cleared (release), seconds; its coil carries no current meanwhile.
    double collageRelais = 0.004;
    double retombeeRelais = 0.002;

    // Accepted ranges: the 1 ms integration step stays accurate and stable
    // well inside them.
    static constexpr double RAIDEUR_MAX = 10000.0;     // about 16 Hz in one coil's field
    static constexpr double AMORTISSEMENT_MAX = 500.0; // far past critical damping
    static constexpr double CHAMP_TERRE_MAX = 0.5;     // half a coil's field
    static constexpr double CONSTANTE_TEMPS_MAX = 0.5; // seconds
    static constexpr double TEMPS_RELAIS_MAX = 0.5;    // seconds

    // Why the values cannot be used, in French; empty when they can.
    std::string erreur() const;
    bool operator==(const ParametresBanc &autre) const;
    bool operator!=(const ParametresBanc &autre) const { return !(*this == autre); }
};

// The circuit the lines ask for, with ideal coils and relays; only D0 to D3
// matter. The model's coils and relays take their time to follow it.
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
    // Field of one coil carrying its full current, at the compass.
    static constexpr double CHAMP_BOBINE = 1.0;
    // The default earth's field, that of champTotal().
    static constexpr double CHAMP_TERRE = ParametresBanc{}.champTerre;
    // Fixed integration step, in nanoseconds (1 ms).
    static constexpr std::int64_t PAS_NS = 1'000'000;
    // Longest advance in one call; the needle has long settled by then, and
    // a suspended machine does not make the next frame compute for hours.
    static constexpr double AVANCE_MAX_SECONDES = 10.0;

    ModeleBanc() = default;
    // With `parametres`, or the defaults when they are not valid.
    explicit ModeleBanc(const ParametresBanc &parametres);

    // The field the lines ask for, of the coils alone and with the default
    // earth's field.
    static ChampBanc champBobines(const CircuitBanc &circuit);
    static ChampBanc champTotal(const CircuitBanc &circuit);

    const ParametresBanc &parametres() const { return parametres_; }
    // Takes new values from now on; refused (false, nothing changed) when
    // ParametresBanc::erreur() says why.
    bool regler(const ParametresBanc &parametres);

    // Puts the byte on the lines from now on; a relay whose line changed
    // starts its changeover.
    void appliquerOctet(std::uint8_t octet);
    std::uint8_t octet() const { return octet_; }
    // What the lines ask for.
    const CircuitBanc &circuit() const { return circuit_; }
    // The field of the coils' currents as they are, with the earth's.
    ChampBanc champ() const;
    // The field the lines ask for, with this model's earth field: where the
    // currents take the field once settled.
    ChampBanc champCommande() const;

    // The coils' currents as they are now, in units of a full current (+1
    // direct, -1 reversed).
    double courant1() const { return courants_[0]; }
    double courant2() const { return courants_[1]; }
    // A relay's changeover contact is between its two sides.
    bool relaisEnTransfert(int relais) const;

    // Lets `secondes` of time pass with the present byte, in fixed steps;
    // what is left of a step is kept for the next call. A negative,
    // non-finite or null time changes nothing.
    void avancer(double secondes);
    // The same in whole nanoseconds, so that advances cut at the times of
    // writes add up exactly.
    void avancerNs(std::int64_t nanosecondes);

    // The needle at rest on the field, the currents at their values and no
    // relay changing over: nothing will move until the next write.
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
    struct Relais
    {
        bool travail = false;         // the contact's side: energised, or at rest
        std::int64_t transfertNs = 0; // left of a changeover, contact open meanwhile
    };
    void pas(double dt);
    void avancerCourants(std::int64_t dureeNs);
    double cibleCourant(int bobine) const;

    ParametresBanc parametres_;
    std::uint8_t octet_ = 0;
    CircuitBanc circuit_;
    Relais relais_[2];
    double courants_[2] = {0.0, 0.0};
    double theta_ = 0.0; // radians, unwrapped
    double omega_ = 0.0; // radians per second
    std::int64_t resteNs_ = 0;
};

} // namespace moteur
