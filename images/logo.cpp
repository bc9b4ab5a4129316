// The maker's logo of the device window: a square mark and the name in
// heavy blue capitals, on white.
#include "images/images.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace moteur {

QImage imageLogo(qreal dpr)
{
    constexpr int largeur = 219, hauteur = 43;
    QImage image = toile(QSize(largeur, hauteur), dpr, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QColor bleu(0, 40, 200);
    // The mark: a blue square holding a white square and a blue core.
    const QRect marque(5, 7, 29, 29);
    p.fillRect(marque, bleu);
    p.fillRect(marque.adjusted(6, 6, -6, -6), Qt::white);
    p.fillRect(marque.adjusted(11, 11, -11, -11), bleu);

    const QString nom = QStringLiteral("BANC DIDACTIQUE");
    const QRect place(marque.right() + 7, 0, largeur - marque.right() - 7 - 4, hauteur);
    QFont f = policeDessin({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setWeight(QFont::Black);
    // The largest size that fits the room left by the mark.
    for (int pixels = 30; pixels >= 8; --pixels) {
        f.setPixelSize(pixels);
        const QFontMetrics fm(f);
        if (fm.horizontalAdvance(nom) <= place.width() && fm.capHeight() <= 22)
            break;
    }
    p.setFont(f);
    p.setPen(bleu);
    p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, nom);
    return image;
}

} // namespace moteur
