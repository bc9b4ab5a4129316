#pragma once
// The table of phases: the distinct steps of a run in the order they are
// first played, as students copy it into their reports. Texts in UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace moteur {

struct LignePhase
{
    int n = 0; // from 1
    std::uint8_t octet = 0;
    int courant1 = 0;  // BOBINE 1
    int courant2 = 0;  // BOBINE 2
    std::string champ; // N, NE, E, SE, S, SO, O, NO, or "—" without current
};

std::vector<LignePhase> lignesPhases(const std::vector<std::uint8_t> &pas);
// The nearest of the eight points of the compass (O for west, as on the bench).
std::string pointCardinal(double degres);
// Header and rows, tab-separated, one line each.
std::string texteTabule(const std::vector<LignePhase> &lignes);
// The header's columns.
std::vector<std::string> colonnesPhases();
// A row's cells in the header's order.
std::vector<std::string> cellulesPhase(const LignePhase &ligne);

} // namespace moteur
