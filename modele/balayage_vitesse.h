#pragma once
// The speed experiment over a range of step periods: one run of the bench
// model from rest and one at the end of a linear ramp at each period, faster
// than real time, never the port; then where each curve starts losing steps
// and the bands of slow rates that lose steps below that limit (resonance).

#include "modele/avancement.h"
#include "modele/essai_vitesse.h"
#include "modele/exports.h"

#include <cstdint>
#include <string>
#include <vector>

namespace moteur {

struct BalayageVitesse
{
    std::vector<std::uint8_t> sequence; // step bytes, 0 to 15
    double periodeLongue = 0.200;       // seconds, the slowest rate
    double periodeCourte = 0.005;       // seconds, the fastest rate
    int points = 60;                    // spaced evenly on a logarithmic scale
    int cycles = 5;
    RampeLineaire rampe{0.100, 20}; // the second curve's
    ParametresBanc parametres;
    // Threads that share the runs; 0: as many as the machine has cores.
    int fils = 0;

    static constexpr int POINTS_MAX = 1000;

    // Why the sweep cannot be made, in French; empty when it can.
    std::string erreur() const;
    // The run at `periode` (seconds) as the sweep makes it: from rest, or
    // after the ramp, with as many more cycles as the ramp's steps fill.
    EssaiVitesse essai(double periode, bool avecRampe) const;
};

struct PointVitesse
{
    double periode = 0.0; // seconds
    BilanEssai repos;
    BilanEssai rampe;
};

// A stretch of points, by index into ResultatBalayage::points.
struct BandePertes
{
    int debut = 0; // the slowest point of the stretch
    int fin = 0;   // the fastest, included
};

struct LimiteCourbe
{
    // The fastest point that loses no step with every faster point losing
    // some; -1 when every point loses.
    int indice = -1;
    // No point of the range loses: the limit lies beyond its fastest rate.
    bool auDela = false;
};

struct ResultatBalayage
{
    std::vector<PointVitesse> points; // from the longest period to the shortest
    double pasParTour = 4.0;          // from the sequence's field directions
    LimiteCourbe limiteRepos;
    LimiteCourbe limiteRampe;
    // From rest, slower than its limit: stretches that lose steps between
    // points that lose none.
    std::vector<BandePertes> resonances;
    bool annule = false;
    std::string erreur; // French; nothing was run when set
};

// `n` periods from `longue` down to `courte`, evenly spaced on a
// logarithmic scale, both ends included (one: `longue`).
std::vector<double> periodesLogarithmiques(double longue, double courte, int n);

// Steps in a turn of the needle for `sequence`: 360 degrees over the mean
// turn of the field the lines ask for from one step to the next (4 in full
// steps, 8 in half steps); 0 when the field does not turn.
double pasParTour(const std::vector<std::uint8_t> &sequence);

// From the losses of each point, slowest first.
LimiteCourbe limitePertes(const std::vector<std::uint64_t> &perdus);
std::vector<BandePertes> bandesPertes(const std::vector<std::uint64_t> &perdus, const LimiteCourbe &limite);

// Runs every point of both curves; `avancement` is asked after each run and
// told the share done. Cancelled: `annule` set, no points.
ResultatBalayage balayerVitesse(const BalayageVitesse &balayage, const Avancement &avancement = {});

// One row per point, lines ending in CR LF, UTF-8: period, rate, speed, then
// steps sent, made and lost from rest and with the ramp.
std::string texteCsvVitesse(const ResultatBalayage &resultat, const FormatCsv &format);

} // namespace moteur
