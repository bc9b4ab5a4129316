#pragma once
// Numbers as the timing diagram's readouts write them, in every locale: a
// decimal comma, no digit grouping (as the counts of the diagram).

#include <QString>

namespace moteur {

// Milliseconds with three decimals: "1500,250".
QString texteMs(double ms);
// `chiffres` significant digits, never an exponent: "25,00", "66,67",
// "1500", "0,001667"; "0" for zero.
QString texteChiffres(double valeur, int chiffres = 4);

} // namespace moteur
