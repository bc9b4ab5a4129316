#pragma once
// What the timing diagram's cursor line reads: a text for the user, not
// part of the painting, in the same words and numbers as the diagram.

#include "modele/historique.h"
#include "modele/decodeur_pas.h"

#include <QString>

#include <cstdint>

namespace moteur {

// At `tempsMs` after the axis's zero `origineNs`: the time, the byte (in
// hexadecimal and D3..D0), the current in each coil and the bearings of the
// field and of the needle, then, when that byte was a late step, "pas N en
// retard de X ms", and the step `pas` held there, its duration and rate;
// inside a gap, the writes missed and the gap's two ends instead of the
// byte; or that the time is outside the recording.
QString texteCurseur(const HistoriqueChronogramme &h, double tempsMs, bool aiguilleSimulee, std::int64_t origineNs,
                     const EvenementPas *pas = nullptr);

} // namespace moteur
