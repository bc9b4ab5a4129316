/*
 * Maps times in milliseconds to pixels through a start time (debutMs) and a scale (msParPixel).
 * The view can be zoomed around a pixel, panned, made to follow an end time, fitted to a span, or
 * aligned to a whole pixel column. pasMajeur picks a 1-2-5 step for major ticks, and graduations
 * lists the minor ticks in view, giving the major ones a label with a decimal comma. instantDe
 * turns a time in milliseconds into nanoseconds from an origin.
 */
#include "modele/axe_temps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace moteur {

namespace {

// A non-finite scale becomes the widest one allowed; any other scale is clamped to the allowed
// range.
double borner(double msParPixel)
{
    if (!std::isfinite(msParPixel))
        return VueTemps::MS_PAR_PIXEL_MAX;
    return std::clamp(msParPixel, VueTemps::MS_PAR_PIXEL_MIN, VueTemps::MS_PAR_PIXEL_MAX);
}

// Decimals needed to write multiples of `pas` ms exactly.
int decimales(double pas)
{
    int n = 0;
    // For example, 0.5 needs 1 decimal and 0.25 needs 2; six is the cap.
    while (n < 6 && std::abs(pas * std::pow(10.0, n) - std::round(pas * std::pow(10.0, n))) > 1e-6)
        ++n;
    return n;
}

} // namespace

VueTemps VueTemps::zoomee(double x, double facteur) const
{
    if (!std::isfinite(facteur) || facteur <= 0.0)
        return *this;
    // After the rescale, debutMs is solved so that time t lies exactly x pixels from the start.
    const double t = tempsA(x);
    VueTemps v = *this;
    v.msParPixel = borner(msParPixel * facteur);
    v.debutMs = t - x * v.msParPixel;
    return v;
}

VueTemps VueTemps::deplacee(double dx) const
{
    VueTemps v = *this;
    // A positive dx moves the start earlier; a non-finite dx leaves the view as it is.
    if (std::isfinite(dx))
        v.debutMs -= dx * msParPixel;
    return v;
}

VueTemps VueTemps::suivant(double fin, double largeur, double marge) const
{
    VueTemps v = *this;
    // Places `fin` at pixel largeur − marge.
    v.debutMs = fin - (largeur - marge) * msParPixel;
    return v;
}

VueTemps VueTemps::cadree(double debut, double fin, double largeur, double marge)
{
    if (!std::isfinite(debut) || !std::isfinite(fin))
        return VueTemps{};
    if (fin < debut)
        std::swap(debut, fin);
    // A span shorter than 1 ms is widened to 1 ms around its middle.
    if (fin - debut < 1.0) {
        const double milieu = (debut + fin) / 2;
        debut = milieu - 0.5;
        fin = milieu + 0.5;
    }
    // For example, largeur 700 and marge 50 give 600 useful pixels. The start is then moved back
    // 50 pixels of the new scale.
    const double utile = std::max(1.0, largeur - 2 * std::max(0.0, marge));
    VueTemps v = ajustee(debut, fin, utile);
    v.debutMs = debut - (largeur - utile) / 2 * v.msParPixel;
    return v;
}

VueTemps VueTemps::alignee() const
{
    VueTemps v = *this;
    if (std::isfinite(debutMs) && msParPixel > 0)
        v.debutMs = double(colonneDebut()) * msParPixel;
    return v;
}

std::int64_t VueTemps::colonneDebut() const
{
    // Within the range where a pixel count stays exact in a double.
    return std::int64_t(std::llround(std::clamp(debutMs / msParPixel, -4e15, 4e15)));
}

VueTemps VueTemps::ajustee(double debut, double fin, double largeur)
{
    VueTemps v;
    // An empty or reversed span, or a width of zero, gives the finest scale.
    v.msParPixel = borner(largeur > 0 && fin > debut ? (fin - debut) / largeur : MS_PAR_PIXEL_MIN);
    v.debutMs = debut;
    return v;
}

double pasMajeur(double msParPixel, double ecartMinPixels)
{
    // For example, 0.3 ms per pixel with 50 px between ticks gives a minimum of 15 ms. The decade
    // is then 10, and 20 is the first 1-2-5 value reached.
    const double minimum = std::max(borner(msParPixel) * std::max(ecartMinPixels, 1.0), 1e-9);
    double decade = std::pow(10.0, std::floor(std::log10(minimum)));
    for (;;) {
        for (double mantisse : {1.0, 2.0, 5.0}) {
            // A hair of tolerance, so that 0.1 x 10 is taken as 1.
            if (mantisse * decade >= minimum * (1 - 1e-9))
                return mantisse * decade;
        }
        decade *= 10.0;
    }
}

int divisionsMineures(double pasMajeurMs)
{
    // A mantissa of 2 splits into 4 minor steps (20 ms gives 5 ms steps); 1 or 5 splits into 5.
    const double mantisse = pasMajeurMs / std::pow(10.0, std::floor(std::log10(pasMajeurMs) + 1e-9));
    return std::abs(mantisse - 2.0) < 1e-6 ? 4 : 5;
}

std::string texteTemps(double tempsMs, double pasMajeurMs)
{
    const int n = decimales(pasMajeurMs);
    // No "-0" for a tick that is zero give or take the rounding.
    if (std::abs(tempsMs) < 0.5 * std::pow(10.0, -n))
        tempsMs = 0.0;
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.*f", n, tempsMs);
    std::string texte;
    for (const char *c = tampon; *c; ++c) {
        if (*c == '-')
            texte += "\u2212";           // the minus sign
        else if (*c == '.' || *c == ',') // whatever the C locale's point
            texte += ',';
        else
            texte += *c;
    }
    return texte;
}

std::vector<Graduation> graduations(const VueTemps &vue, double largeur, double ecartMinPixels)
{
    std::vector<Graduation> resultat;
    if (!(largeur > 0) || !std::isfinite(vue.debutMs))
        return resultat;
    const double pas = pasMajeur(vue.msParPixel, ecartMinPixels);
    const double mineur = pas / divisionsMineures(pas);
    const double fin = vue.finMs(largeur);
    // The tolerances keep ticks that fall on the view's edges despite rounding.
    const double premier = std::ceil(vue.debutMs / mineur - 1e-9);
    const double dernier = std::floor(fin / mineur + 1e-9);
    for (double k = premier; k <= dernier; k += 1.0) {
        const double t = k * mineur;
        Graduation g;
        g.tempsMs = t;
        const double rapport = t / pas;
        g.majeure = std::abs(rapport - std::round(rapport)) < 1e-6;
        if (g.majeure)
            g.texte = texteTemps(std::round(rapport) * pas, pas);
        resultat.push_back(g);
    }
    return resultat;
}

std::int64_t instantDe(double tempsMs, std::int64_t origineNs)
{
    // Milliseconds × 1e6, rounded to whole nanoseconds and added to the origin.
    return origineNs + std::int64_t(std::llround(tempsMs * 1e6));
}

} // namespace moteur
