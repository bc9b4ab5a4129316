#pragma once
// The placement of the program's windows on their screen, over the pure
// geometry of fenetres/disposition.h: the main window ("Form1") and the
// bench view ("BancSimule") are the windows a window that opens keeps clear
// of; "Disposer les fenêtres" (Ctrl+D) lays out those that are open.

#include "fenetres/disposition.h"

#include <QSize>

class QWidget;

namespace moteur {

// Places `fenetre`, a top-level window about to be shown, where it covers
// neither the main window nor the bench view, those shown, when the screen
// has room: beside or below them, between `voulue` and its minimum size
// hint. Without room, it covers the least it can of them, the bench view
// last, at that minimum size. A window's minimum size may grow when it is
// first shown: placed again then, it stays on the screen.
void placerSansCouvrirLesVues(QWidget *fenetre, const QSize &voulue);

// "Disposer les fenêtres": the main window, the bench view and the diagram,
// those open (null or hidden ones are left out), laid out for the main
// window's screen (see disposer()). A minimised bench view comes back.
void disposerLesFenetres(QWidget *principale, QWidget *banc, QWidget *chronogramme);

// The main window for placement: its layout, no smaller than what an
// 800 x 600 screen leaves it.
FenetreAPlacer principaleAPlacer();

// The diagram for placement, asking for `voulue`.
FenetreAPlacer chronogrammeAPlacer(const QWidget *chronogramme, const QSize &voulue);

} // namespace moteur
