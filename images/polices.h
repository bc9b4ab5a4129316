#pragma once
// The fonts the layouts and drawings name, mapped to installed look-alikes
// and given whole, so that no desktop setting changes them.

#include <QFont>
#include <QString>

namespace moteur {

// Maps the fonts that the layouts name to installed look-alikes; called
// once at start, before any font is asked for.
void installerSubstitutionsPolices();

// The fonts of the layouts, in points at 96 dpi, given in pixels so that the
// text keeps its size whatever the screen's dpi: the layout is fixed too.
QFont police(const QString &famille, double points, bool gras = false, bool italique = false);

} // namespace moteur
