#pragma once
// Where the windows go on a screen: the geometry of their client areas,
// apart from the windows themselves.

#include <QRect>

namespace moteur {

// A client area of `taille` beside the main window's client area
// `principale`, clear of it and of the sequence window's `sequence` with
// their frames: to its right or below it, at full size or shrunk to no less
// than `echelleMin`, whichever is larger (to the right on a tie). Null when
// neither fits in `ecran`, the screen's available area.
QRect placePres(const QRect &ecran, const QRect &principale, const QRect &sequence, const QSize &taille,
                double echelleMin);

// The guide's client area of `taille`: beside the main window clear of the
// bench view `banc` (null when it is not shown), or beside the bench view
// clear of the main window, as placePres() gives them, the larger of the
// two. Null when neither fits.
QRect placeGuide(const QRect &ecran, const QRect &principale, const QRect &banc, const QSize &taille,
                 double echelleMin);

} // namespace moteur
