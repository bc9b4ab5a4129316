/*
 * Reads numbers through QLocale, refusing digit grouping and non-finite values. Rounds to integers
 * with halves to even, computed by hand from floor(), so the result does not depend on the
 * rounding mode.
 */
#include "texte/lecture_nombre.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace moteur {

std::optional<double> lireNombre(const QString &texte)
{
    return lireNombre(texte, QLocale());
}

std::optional<double> lireNombre(const QString &texte, const QLocale &locale)
{
    QLocale lecteur = locale;
    // The locale's own options are kept, with group separators refused on top of them.
    lecteur.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    // QLocale skips the blanks around; it reports overflow and underflow as
    // failures, and accepts "nan" and "inf", which are refused below.
    const double valeur = lecteur.toDouble(texte.trimmed(), &ok);
    if (!ok || !std::isfinite(valeur))
        return std::nullopt;
    return valeur;
}

double arrondiPair(double valeur)
{
    if (!std::isfinite(valeur))
        return valeur;
    const double plancher = std::floor(valeur);
    const double fraction = valeur - plancher; // exact for every double
    if (fraction < 0.5)
        return plancher;
    if (fraction > 0.5)
        return plancher + 1.0;
    // For an exact half, keep the floor if it is even, else go up. Example: -2.5 has floor -3,
    // which is odd, so the result is -2.
    return std::fmod(plancher, 2.0) == 0.0 ? plancher : plancher + 1.0;
}

std::optional<std::int32_t> versEntier32(double valeur)
{
    const double arrondi = arrondiPair(valeur);
    // The range test is negated so that NaN, which fails every comparison, is refused too.
    // Infinities pass through arrondiPair unchanged and then fail the range.
    if (!(arrondi >= double(std::numeric_limits<std::int32_t>::min())
          && arrondi <= double(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int32_t>(arrondi);
}

std::optional<std::uint8_t> versOctet(double valeur)
{
    const double arrondi = arrondiPair(valeur);
    if (!(arrondi >= 0.0 && arrondi <= 255.0))
        return std::nullopt;
    return static_cast<std::uint8_t>(arrondi);
}

} // namespace moteur
