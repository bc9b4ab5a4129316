// The kept pixels of the labels that never change (see donnees_images.h).
#include "images/donnees_images.h"
#include "images/images.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <cstring>

namespace moteur {

// Looks up the entry whose signature equals `signature` by a linear scan. On first use it unpacks
// the entry into an RGB32 image and caches it by table index. It sets `*position` to the text
// box's corner when asked. A null image comes back when no entry matches or the unpacked bytes do
// not fill the box.
QImage imageEtiquetteGardee(const QString &signature, QPoint *position)
{
    for (std::size_t i = 0; i < donnees::nombrePixelsEtiquettes; ++i) {
        const donnees::PixelsEtiquette &e = donnees::pixelsEtiquettes[i];
        if (signature != QStringView(e.signature))
            continue;
        // Unpacked once; a label is painted again at every exposure.
        static QMutex verrou;
        static QHash<std::size_t, QImage> deballees;
        QMutexLocker garde(&verrou);
        auto it = deballees.constFind(i);
        if (it == deballees.constEnd()) {
            const QByteArray octets = qUncompress(
                QByteArray::fromBase64(QByteArray::fromRawData(e.pixels, qsizetype(std::strlen(e.pixels)))));
            // A 10 × 4 box needs exactly 120 bytes; any other count returns a null image and
            // caches nothing, so the next call tries again.
            if (octets.size() != qsizetype(e.largeur) * e.hauteur * 3)
                return {};
            // The view borrows the buffer of `octets` without copying; converting gives an image
            // that owns its pixels before `octets` is destroyed.
            const QImage vue(reinterpret_cast<const uchar *>(octets.constData()), e.largeur, e.hauteur, e.largeur * 3,
                             QImage::Format_RGB888);
            it = deballees.insert(i, vue.convertToFormat(QImage::Format_RGB32));
        }
        if (position)
            *position = QPoint(e.x, e.y);
        return *it;
    }
    return {};
}

} // namespace moteur
