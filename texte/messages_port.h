#pragma once
// What the user reads when a port or a board cannot be opened: the device,
// the system's reason and what to do about it, in French.

#include "port/port.h"

#include <QString>

namespace moteur {

// A parallel port.
QString messageEchecOuverture(const QString &nom, ErreurPort erreur, const QString &raison);
// The same for a board on a serial port. `enCours`: asked for from the
// bench view, where the simulated register simply stays in use.
QString messageEchecCarte(const QString &nom, ErreurPort erreur, const QString &raison, bool enCours = false);

} // namespace moteur
