#pragma once
// What the timing diagram's two cursors read: a text for the user, in the
// diagram's words and French decimals, from the model's measures.

#include "modele/mesures.h"

#include <QString>

#include <optional>

namespace moteur {

// With no cursor placed, how to place them; with one, its time and how to
// place the other; with both, t1, t2, Δt, 1/Δt, the steps between them,
// their mean rate and the speed in turns per minute, from `mesure` (taken
// between the two; not read otherwise). Times in ms since the axis's zero.
QString texteCurseurs(std::optional<double> t1Ms, std::optional<double> t2Ms, const MesureCurseurs &mesure);

// A step under the pointer in the decoder's words: its number (when known),
// sense and mode, how long the field held before it and its rate.
QString textePas(const EvenementPas &pas);

} // namespace moteur
