// The window icon: a right-pointing arrowhead in three plain greys.
#include "images/images.h"

#include <QPixmap>
#include <algorithm>

namespace moteur {

QImage imageIcone(int taille)
{
    if (taille <= 0)
        return {};
    QImage image(taille, taille, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    // Triangle with its upright edge on the left and its tip at mid-height
    // on the right, in pixel-centre coordinates scaled to the size.
    const double s = taille;
    const double gauche = s * 0.125, haut = s * 0.0625, bas = s - s * 0.0625, pointe = s - s * 0.0625;
    const double milieu = s / 2.0;
    const double bande = std::max(2.0, s / 8.0); // the mid-grey strip

    const QRgb clair = qRgb(192, 192, 192), moyen = qRgb(128, 128, 128), fonce = qRgb(0, 0, 0);
    for (int y = 0; y < taille; ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double cy = y + 0.5;
        if (cy < haut || cy > bas)
            continue;
        // Half-width of the triangle at this height narrows towards the tip.
        const double ecart = std::abs(cy - milieu) / (milieu - haut);
        const double droite = pointe - (pointe - gauche) * ecart;
        for (int x = 0; x < taille; ++x) {
            const double cx = x + 0.5;
            if (cx < gauche || cx > droite)
                continue;
            if (cx < gauche + bande)
                ligne[x] = moyen;
            else
                ligne[x] = cy < milieu ? clair : fonce;
        }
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
