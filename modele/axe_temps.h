#pragma once
// The time axis of the timing diagram, without painting: the visible span,
// its conversions to pixels, zoom and pan, and the ticks chosen so that
// their labels stay readable at every zoom (1, 2 or 5 times a power of ten
// milliseconds, at least a label's width apart).

#include <cstdint>
#include <string>
#include <vector>

namespace moteur {

struct VueTemps
{
    // Zoom limits: a microsecond a pixel, a minute a pixel.
    static constexpr double MS_PAR_PIXEL_MIN = 0.001;
    static constexpr double MS_PAR_PIXEL_MAX = 60000.0;

    double debutMs = 0.0;    // time at the left edge
    double msParPixel = 5.0; // scale

    double xDe(double tempsMs) const { return (tempsMs - debutMs) / msParPixel; }
    double tempsA(double x) const { return debutMs + x * msParPixel; }
    double finMs(double largeur) const { return tempsA(largeur); }

    // Zoom by `facteur` (>1 shows more time) keeping the time under `x` in place.
    VueTemps zoomee(double x, double facteur) const;
    // Drag by `dx` pixels: content moves with the pointer.
    VueTemps deplacee(double dx) const;
    // `largeur` pixels ending `marge` pixels after `finMs`, same scale.
    VueTemps suivant(double finMs, double largeur, double marge) const;
    // The span [debutMs, finMs] over `largeur` pixels (within the zoom limits).
    static VueTemps ajustee(double debutMs, double finMs, double largeur);
    // The span [debutMs, finMs] framed in `largeur` pixels with `marge`
    // pixels free on each side (a span under a millisecond shown as one
    // millisecond round its middle).
    static VueTemps cadree(double debutMs, double finMs, double largeur, double marge);
    // The same scale, its left edge on the nearest whole pixel counted from
    // the axis's zero: a view moved between two such views moves by whole
    // pixels, and the traces already drawn are only shifted.
    VueTemps alignee() const;
    // Pixels from the axis's zero to the left edge, for an aligned view.
    std::int64_t colonneDebut() const;
};

struct Graduation
{
    double tempsMs = 0.0;
    bool majeure = false;
    std::string texte; // majors only, UTF-8
};

// Distance between major ticks for `msParPixel`, with majors at least
// `ecartMinPixels` apart: 1, 2 or 5 x 10^k ms.
double pasMajeur(double msParPixel, double ecartMinPixels);
// Minor ticks between two majors: 5 for 1 and 5 x 10^k, 4 for 2 x 10^k.
int divisionsMineures(double pasMajeurMs);
// Text of a major tick's time in ms: as many decimals as the step needs, a
// decimal comma, a minus sign, no "-0".
std::string texteTemps(double tempsMs, double pasMajeurMs);
// The ticks in the visible span of `vue` over `largeur` pixels.
std::vector<Graduation> graduations(const VueTemps &vue, double largeur, double ecartMinPixels);

// Milliseconds from the axis's zero `origineNs` (the program's start on the
// steady clock, the same as --trace's) to `instantNs`.
inline double millisecondesDepuis(std::int64_t instantNs, std::int64_t origineNs)
{
    return double(instantNs - origineNs) / 1e6;
}
// The steady-clock instant `tempsMs` after the zero, to the nearest nanosecond.
std::int64_t instantDe(double tempsMs, std::int64_t origineNs);

} // namespace moteur
