#pragma once
// The table of phases: the distinct steps of a run in the order they are
// first played, as students copy it into their reports.

#include <QString>

#include <cstdint>
#include <vector>

namespace moteur {

struct LignePhase
{
    int n = 0;            // from 1
    std::uint8_t octet = 0;
    int courant1 = 0;     // BOBINE 1
    int courant2 = 0;     // BOBINE 2
    QString champ;        // N, NE, E, SE, S, SO, O, NO, or "—" without current
};

std::vector<LignePhase> lignesPhases(const std::vector<std::uint8_t> &pas);
// The nearest of the eight points of the compass (O for west, as on the bench).
QString pointCardinal(double degres);
// Header and rows, tab-separated, one line each.
QString texteTabule(const std::vector<LignePhase> &lignes);
// The header's columns.
QStringList colonnesPhases();
// A row's cells in the header's order.
QStringList cellulesPhase(const LignePhase &ligne);

} // namespace moteur
