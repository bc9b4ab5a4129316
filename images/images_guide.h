#pragma once
// The pictures of the guide, painted by the program itself: a run of each
// mode in the timing diagram, the bench view at a step, the schematic.

#include "modele/modes_pas.h"

#include <QImage>
#include <QString>

namespace moteur {

// The timing diagram of two cycles of `mode` at its delay, closed by the
// first step and 0 as "Exécuter" plays them, `largeur` x `hauteur` logical
// pixels.
QImage imageChronogrammeMode(const ModeLecon &mode, int largeur, int hauteur, qreal dpr = 1.0);

// The bench view once the needle has settled on `octet`.
QImage imageBancAuRepos(std::uint8_t octet, qreal dpr = 1.0);

// The picture a page of the guide names: "schema", "schema-relais1",
// "banc-<octet>", "chronogramme-<mode>"; null for an unknown name.
QImage imageGuide(const QString &nom, qreal dpr = 1.0);

} // namespace moteur
