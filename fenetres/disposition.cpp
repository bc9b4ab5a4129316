#include "fenetres/disposition.h"

#include <QMargins>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

// Room a frame adds round a client area, as gaps between two client areas
// side by side and one above the other (title bar included).
constexpr int ECART_DROITE = 16;
constexpr int ECART_BAS = 40;

} // namespace

QRect placePres(const QRect &ecran, const QRect &principale, const QRect &sequence, const QSize &taille,
                double echelleMin)
{
    // What a frame adds round a client area: the two gaps above are made of it.
    const QMargins cadre(ECART_DROITE / 2, ECART_BAS - ECART_DROITE / 2, ECART_DROITE / 2, ECART_DROITE / 2);
    const QPoint coins[2] = {QPoint(principale.right() + 1 + ECART_DROITE, principale.top()),
                             QPoint(principale.left(), principale.bottom() + 1 + ECART_BAS)};
    QRect place;
    for (QPoint coin : coins) {
        coin = QPoint(std::max(coin.x(), ecran.left()), std::max(coin.y(), ecran.top()));
        const double echelle = std::min({1.0, double(ecran.right() + 1 - coin.x()) / taille.width(),
                                         double(ecran.bottom() + 1 - coin.y()) / taille.height()});
        if (echelle < echelleMin - 1e-9)
            continue;
        // Rounded down, so that it stays on the screen.
        const QRect zone(coin, QSize(int(std::floor(taille.width() * echelle + 1e-9)),
                                     int(std::floor(taille.height() * echelle + 1e-9))));
        const QRect avecCadre = zone.marginsAdded(cadre);
        if (avecCadre.intersects(principale.marginsAdded(cadre))
            || (sequence.isValid() && avecCadre.intersects(sequence.marginsAdded(cadre))))
            continue;
        if (zone.width() > place.width())
            place = zone;
    }
    return place;
}

QRect placeGuide(const QRect &ecran, const QRect &principale, const QRect &banc, const QSize &taille, double echelleMin)
{
    const QRect pres = placePres(ecran, principale, banc, taille, echelleMin);
    if (!banc.isValid())
        return pres;
    // The larger of the two: the bench view often takes the room to the
    // main window's right, and leaves more beside itself than below.
    const QRect presBanc = placePres(ecran, banc, principale, taille, echelleMin);
    return presBanc.width() > pres.width() ? presBanc : pres;
}

} // namespace moteur
