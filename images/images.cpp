// Placeholder pictures of the right sizes, replaced by the painted ones.
#include "images/images.h"

namespace moteur {

static QImage blanche(int l, int h)
{
    QImage image(l, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage imageSchema(bool, bool) { return blanche(706, 448); }
QImage imageIcone(int taille) { return blanche(taille, taille); }
QIcon iconeFenetre()
{
    QIcon icone;
    icone.addPixmap(QPixmap::fromImage(imageIcone(32)));
    icone.addPixmap(QPixmap::fromImage(imageIcone(16)));
    return icone;
}
QImage imageFondD3() { return blanche(554, 551); }
QImage imageBanc() { return blanche(256, 162); }
QImage imageLogo() { return blanche(219, 43); }

} // namespace moteur
