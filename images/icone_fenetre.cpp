// The window's icon: a right-pointing arrowhead in three plain greys.
#include "images/images.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

// The first x of [0, n] whose pixel centre x + 0.5 passes `passe`, a test
// that fails left of some point and passes right of it.
template <typename Test>
int premierX(int n, Test passe)
{
    int bas = 0, haut = n;
    while (bas < haut) {
        const int milieu = (bas + haut) / 2;
        if (passe(milieu + 0.5))
            haut = milieu;
        else
            bas = milieu + 1;
    }
    return bas;
}

} // namespace

QImage imageIcone(int taille)
{
    if (taille <= 0)
        return {};
    // Premultiplied, as a window icon's pixmaps hold it: every pixel is
    // opaque or clear, so the values are the same and none is converted.
    QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // Triangle with its upright edge on the left and its tip at mid-height
    // on the right, in pixel-centre coordinates scaled to the size.
    const double s = taille;
    const double gauche = s * 0.125, haut = s * 0.0625, bas = s - s * 0.0625, pointe = s - s * 0.0625;
    const double milieu = s / 2.0;
    const double bande = std::max(2.0, s / 8.0); // the mid-grey strip

    const QRgb clair = qRgb(192, 192, 192), moyen = qRgb(128, 128, 128), fonce = qRgb(0, 0, 0);
    // Each row is two runs, the strip then the light or black part, whose
    // ends are found by the very tests a pixel-by-pixel pass would make.
    const int debut = premierX(taille, [gauche](double cx) { return cx >= gauche; });
    const int finBande = premierX(taille, [gauche, bande](double cx) { return cx >= gauche + bande; });
    for (int y = 0; y < taille; ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double cy = y + 0.5;
        if (cy < haut || cy > bas)
            continue;
        // Half-width of the triangle at this height narrows towards the tip.
        const double ecart = std::abs(cy - milieu) / (milieu - haut);
        const double droite = pointe - (pointe - gauche) * ecart;
        const int fin = premierX(taille, [droite](double cx) { return cx > droite; });
        if (fin <= debut)
            continue;
        const int milieuBande = std::clamp(finBande, debut, fin);
        std::fill(ligne + debut, ligne + milieuBande, moyen);
        std::fill(ligne + milieuBande, ligne + fin, cy < milieu ? clair : fonce);
    }
    return image;
}

QIcon iconeFenetre()
{
    QIcon icone;
    for (int taille : {16, 24, 32, 48, 64, 128, 256})
        icone.addPixmap(QPixmap::fromImage(imageIcone(taille)));
    return icone;
}

} // namespace moteur
