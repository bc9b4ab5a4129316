#pragma once
// The few Firmata messages the program needs (protocol 2.3 and later), with
// no serial port: what to send for a byte on D0–D3, and a reader for what a
// board says while it is being opened.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moteur {

using Octets = std::vector<std::uint8_t>;

// The board's digital pin for D0, D1, D2 and D3.
using Broches = std::array<int, 4>;
inline constexpr Broches BROCHES_PAR_DEFAUT = {8, 9, 10, 11};

// Pins 0 and 1 are the board's serial line; the protocol numbers pins up to 127.
inline constexpr int PREMIERE_BROCHE = 2;
inline constexpr int DERNIERE_BROCHE = 127;

// "8,9,10,11": four distinct pin numbers for D0 to D3. nullopt with a French
// `erreur` otherwise.
std::optional<Broches> analyserBroches(const std::string &texte, std::string *erreur);
// "8, 9, 10, 11"
std::string texteBroches(const Broches &broches);

namespace firmata {

inline constexpr std::uint8_t MESSAGE_PORT = 0x90; // digital I/O message, port in the low nibble
inline constexpr std::uint8_t MODE_BROCHE = 0xF4;  // set pin mode
inline constexpr std::uint8_t DEBUT_SYSEX = 0xF0;
inline constexpr std::uint8_t FIN_SYSEX = 0xF7;
inline constexpr std::uint8_t VERSION = 0xF9;       // version report, and its request
inline constexpr std::uint8_t MICROLOGICIEL = 0x79; // firmware name and version (sysex)
inline constexpr std::uint8_t CAPACITES = 0x6B;     // capability query (sysex)
inline constexpr std::uint8_t REPONSE_CAPACITES = 0x6C;
inline constexpr std::uint8_t SORTIE = 0x01; // pin mode: digital output

inline const Octets DEMANDE_VERSION = {VERSION};
inline const Octets DEMANDE_MICROLOGICIEL = {DEBUT_SYSEX, MICROLOGICIEL, FIN_SYSEX};
inline const Octets DEMANDE_CAPACITES = {DEBUT_SYSEX, CAPACITES, FIN_SYSEX};

// The oldest protocol whose messages the program relies on: digital port
// messages, pin modes and the capability query are all there in 2.3 (the
// StandardFirmata of the Arduino IDE 1.0); "set digital pin value" (2.5) is
// never sent.
inline constexpr int VERSION_MAJEURE_MIN = 2;
inline constexpr int VERSION_MINEURE_MIN = 3;

// One "set pin mode: output" message per pin, D0 first.
Octets modesSortie(const Broches &broches);

// The digital messages that take the pins from `avant` (the byte last put
// on them; nullopt when their levels are unknown, just after the opening)
// to bit n of `octet` on the pin of Dn. When the four pins lie in one
// Firmata port (8 pins), one message sets them together, as a write to the
// data register does. Over several ports, which the board sets one after
// the other, break before make: first the ports where a line goes to 0,
// with those lines cleared, then the ports where a line goes to 1, each in
// increasing port order; so no line rises while one that falls is still on,
// and no state in between holds a line that neither byte holds. Writing the
// byte already there sends every port again. A port's other pins are sent
// as 0 (a 1 would switch on an input's pull-up). Bits 4 to 7 reach no pin.
Octets messagesEcriture(std::uint8_t octet, const Broches &broches, std::optional<std::uint8_t> avant);

// The digital outputs among `sorties` (per pin, as the capability response
// gives them), pins 0 and 1 left out: "2 à 19", "2 à 13, 20 et 21".
std::string texteSorties(const std::vector<bool> &sorties);

// Reads the board's messages as they come, in pieces of any size. Only what
// the opening waits for is kept; anything else (analog reports, strings,
// noise before the firmware started) is skipped.
class LecteurFirmata
{
public:
    void ajouter(const std::uint8_t *octets, std::size_t nombre);
    void ajouter(const Octets &octets) { ajouter(octets.data(), octets.size()); }

    struct Version
    {
        int majeure = 0;
        int mineure = 0;
    };
    const std::optional<Version> &version() const { return version_; }
    // The firmware's name as it reports it ("StandardFirmata") and its version.
    const std::optional<std::string> &micrologiciel() const { return micrologiciel_; }
    const std::optional<Version> &versionMicrologiciel() const { return versionMicrologiciel_; }
    // Per pin, whether the board can make it a digital output; set once the
    // capability response came.
    const std::optional<std::vector<bool>> &sorties() const { return sorties_; }

private:
    void sysex(const Octets &corps);

    Octets enCours_;
    bool dansSysex_ = false;
    std::optional<Version> version_;
    std::optional<std::string> micrologiciel_;
    std::optional<Version> versionMicrologiciel_;
    std::optional<std::vector<bool>> sorties_;
};

} // namespace firmata
} // namespace moteur
