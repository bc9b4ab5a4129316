/*
 * Builds the phase table of a step cycle: each distinct byte, in the order first met, becomes a
 * numbered row with its line bits, coil currents and field direction. The rows are then turned
 * into cells, whose order matches colonnesPhases(), and into tab-separated text.
 */
#include "modele/phases.h"

#include "modele/modele_banc.h"

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

std::string texteCourant(int courant)
{
    // ASCII signs, so that a spreadsheet takes them as numbers.
    return courant > 0 ? "+1" : courant < 0 ? "-1" : "0";
}

std::string joindre(const std::vector<std::string> &cellules, char separateur)
{
    std::string t;
    for (std::size_t i = 0; i < cellules.size(); ++i) {
        if (i)
            t += separateur;
        t += cellules[i];
    }
    return t;
}

} // namespace

std::string pointCardinal(double degres)
{
    static const char *const POINTS[8] = {"N", "NE", "E", "SE", "S", "SO", "O", "NO"};
    double d = std::fmod(degres, 360.0);
    if (d < 0)
        d += 360.0;
    // Rounds to the nearest eighth of a turn, after bringing negative bearings into [0, 360): 350
    // gives 350/45 + 0.5 = 8.28, floor 8, and 8 % 8 = 0, so "N".
    return POINTS[int(std::floor(d / 45.0 + 0.5)) % 8];
}

std::vector<LignePhase> lignesPhases(const std::vector<std::uint8_t> &pas)
{
    std::vector<LignePhase> lignes;
    std::vector<std::uint8_t> vus;
    for (std::uint8_t octet : pas) {
        // A byte repeated in the cycle gets one row only, so n counts distinct bytes.
        if (std::find(vus.begin(), vus.end(), octet) != vus.end())
            continue;
        vus.push_back(octet);
        const CircuitBanc c = CircuitBanc::depuisOctet(octet);
        LignePhase l;
        l.n = int(lignes.size()) + 1;
        l.octet = octet;
        l.courant1 = c.courant1;
        l.courant2 = c.courant2;
        const ChampBanc champ = ModeleBanc::champBobines(c);
        // With no current there is no field, so the cell shows a dash rather than the 0 bearing
        // angle() returns for a null field.
        l.champ = champ.intensite() == 0.0 ? "\u2014" : pointCardinal(champ.angle());
        lignes.push_back(l);
    }
    return lignes;
}

std::vector<std::string> colonnesPhases()
{
    return {"n", "octet", "D3", "D2", "D1", "D0", "bobine 1", "bobine 2", "champ"};
}

std::vector<std::string> cellulesPhase(const LignePhase &l)
{
    std::vector<std::string> c{std::to_string(l.n), std::to_string(l.octet)};
    // D3 down to D0, as colonnesPhases() lists them.
    for (int ligne = 3; ligne >= 0; --ligne)
        c.push_back(std::to_string((l.octet >> ligne) & 1));
    c.push_back(texteCourant(l.courant1));
    c.push_back(texteCourant(l.courant2));
    c.push_back(l.champ);
    return c;
}

std::string texteTabule(const std::vector<LignePhase> &lignes)
{
    std::string t = joindre(colonnesPhases(), '\t') + '\n';
    for (const LignePhase &l : lignes)
        t += joindre(cellulesPhase(l), '\t') + '\n';
    return t;
}

} // namespace moteur
