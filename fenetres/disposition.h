#pragma once
// Where the windows go on a screen: the geometry of their client areas,
// apart from the windows themselves (rectangles only, no widget).

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

namespace moteur {

// What a window manager's frame adds round a client area, title bar
// included, while the real frame is not known.
inline const QMargins CADRE_FENETRE(8, 32, 8, 8);

// A window to place, by its client area: the size it asks for and the least
// it may be shrunk to; with `proportions`, both sides shrink together (a
// picture). `poids`: what covering a pixel of it costs once it is placed,
// when something has to be covered.
struct FenetreAPlacer
{
    QSize voulue;
    QSize minimum;
    bool proportions = false;
    int poids = 1;
};

// A client area already on the screen and what covering a pixel of it costs.
struct ZoneOccupee
{
    QRect zone;
    int poids = 1;
};

// The client area for `fenetre` in `ecran` (the screen's available area)
// whose frame covers none of the `occupees` client areas with theirs: the
// largest that fits there, no smaller than its minimum nor larger than the
// size it asks for; the highest, then the leftmost, on a tie. Null when
// none fits.
QRect placerSansCouvrir(const QRect &ecran, const std::vector<QRect> &occupees, const FenetreAPlacer &fenetre,
                        const QMargins &cadre = CADRE_FENETRE);

// As placerSansCouvrir; where no place is free, the window at its minimum
// size (bounded to the screen), where it covers the least of `occupees`,
// each pixel counted at its weight (the highest, then the rightmost, on a
// tie).
QRect placerAuMieux(const QRect &ecran, const std::vector<ZoneOccupee> &occupees, const FenetreAPlacer &fenetre,
                    const QMargins &cadre = CADRE_FENETRE);

// "Disposer les fenêtres": the client area of each window of `fenetres`, in
// the same order. The first goes to the screen's top-left corner, each next
// beside those before it, all side by side or stacked without overlap at the
// largest share of the sizes they ask for that lets all of them fit; where
// even their minimum sizes do not fit, the later ones cover the least they
// can of the windows before them, by their weights. Every frame lies on the
// screen: on a screen smaller than a window's minimum size, that minimum is
// bounded to the screen (so in the two functions above).
std::vector<QRect> disposer(const QRect &ecran, const std::vector<FenetreAPlacer> &fenetres,
                            const QMargins &cadre = CADRE_FENETRE);

// The frames of `zones` overlap (each client area with its frame).
bool chevauchement(const std::vector<QRect> &zones, const QMargins &cadre = CADRE_FENETRE);

// The guide's client area of `taille`, shrunk down to `echelleMin` of it at
// most: clear of the main window and of the bench view `banc` (null when it
// is not shown), as placerSansCouvrir() gives it. Null when none fits.
QRect placeGuide(const QRect &ecran, const QRect &principale, const QRect &banc, const QSize &taille,
                 double echelleMin);

} // namespace moteur
