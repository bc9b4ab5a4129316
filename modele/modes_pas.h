#pragma once
// The three ways of driving the bench that the lesson teaches, with the
// cycle of each, a run that shows it well and the delays at which the
// simulated needle follows and loses steps. The guide and the worksheet
// take their tables and figures from here. Texts in UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace moteur {

struct ModeLecon
{
    std::string cle;               // a page's or a link's name: "une-phase", "deux-phases", "demi-pas"
    std::string nom;               // "Pas entier, une phase"
    bool demiPas = false;          // "demi pas" in the sequence window: eight values
    std::vector<std::uint8_t> pas; // one cycle
    int delaiMs = 0;               // a run to watch: delay a step and cycles
    int cycles = 0;
    int suitMs = 0; // the needle follows at this delay a step and above...
    int perdMs = 0; // ...and loses steps at this one and below (5 cycles)

    int pasParTour() const { return int(pas.size()); }
    double angleParPas() const { return 360.0 / pasParTour(); }
    // Steps a second at `delaiMs` a step, and the turns a minute they make:
    // n = 60 f / N.
    static double frequence(int delaiMs) { return 1000.0 / delaiMs; }
    double toursParMinute(int delaiMs) const { return 60.0 * frequence(delaiMs) / pasParTour(); }
};

// One phase, two phases, half step, in the lesson's order.
const std::vector<ModeLecon> &modesLecon();
// The mode named `cle`; nullptr for none.
const ModeLecon *modeLecon(const std::string &cle);

} // namespace moteur
