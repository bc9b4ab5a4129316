/*
 * Formats numbers with QString::number, which writes a point, then swaps the point for a comma.
 * texteChiffres chooses its decimals from the value's magnitude.
 */
#include "texte/format_francais.h"

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

QString avecVirgule(QString texte)
{
    return texte.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString texteMs(double ms)
{
    return avecVirgule(QString::number(ms, 'f', 3));
}

QString texteChiffres(double valeur, int chiffres)
{
    if (valeur == 0.0 || !std::isfinite(valeur))
        return valeur == 0.0 ? QStringLiteral("0") : avecVirgule(QString::number(valeur));
    // Rounding may carry into one more digit before the point (99,996).
    const int avantVirgule = int(std::floor(std::log10(std::abs(valeur)))) + 1;
    // Example: 66.666 with 4 digits has 2 digits before the point, so 2 decimals, giving "66,67".
    // 99.996 rounds to 100.00, which has 3 digits before the point, so 1 decimal, giving "100,0".
    int decimales = std::clamp(chiffres - avantVirgule, 0, 9);
    const double arrondi = std::round(valeur * std::pow(10.0, decimales)) / std::pow(10.0, decimales);
    if (std::abs(arrondi) >= std::pow(10.0, avantVirgule))
        decimales = std::max(0, decimales - 1);
    return avecVirgule(QString::number(valeur, 'f', decimales));
}

} // namespace moteur
