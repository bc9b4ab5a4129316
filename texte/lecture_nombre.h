#pragma once
// The one way the sequence window reads the numbers typed into its boxes:
// the check and the run both go through lireNombre(), so a text that passes
// the check always converts when the run needs it. QtCore only.

#include <QString>

#include <cstdint>
#include <optional>

class QLocale;

namespace moteur {

// The value of `texte` in the user's locale (a default-constructed QLocale),
// or nothing when the text is not numeric.
//
// Numeric: blanks around, an optional sign, digits with the locale's decimal
// separator, an optional exponent ("2,5", " 7 ", "-3", "1,5e2" in French).
// Not numeric: the empty text, NaN and infinities (they would slip through
// range checks), values beyond a double, and digit grouping: "1 000" or
// "1,000" mean a thousand in one locale and a typo or one in another, so a
// number is read from its digits and decimal separator only.
std::optional<double> lireNombre(const QString &texte);
std::optional<double> lireNombre(const QString &texte, const QLocale &locale);

inline bool estNumerique(const QString &texte)
{
    return lireNombre(texte).has_value();
}

// Nearest integer, halves to the even neighbour (6.5 -> 6, 7.5 -> 8),
// whatever the floating-point rounding mode in force.
double arrondiPair(double valeur);

// Rounded conversions; nothing when the rounded value is out of the type's
// range or the value is not finite.
std::optional<std::int32_t> versEntier32(double valeur);
std::optional<std::uint8_t> versOctet(double valeur);

} // namespace moteur
