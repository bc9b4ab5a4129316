#include "images/images.h"

namespace moteur {

QFont policeDessin(const QStringList &familles)
{
    // A default font starts as a copy of the program's: every attribute is
    // set again, whatever that copy held.
    QFont f;
    f.setFamily(familles.value(0));
    f.setFamilies(familles);
    f.setStyleName(QString());
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    f.setStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    f.setHintingPreference(QFont::PreferDefaultHinting);
    f.setStretch(QFont::AnyStretch);
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    f.setWordSpacing(0);
    f.setCapitalization(QFont::MixedCase);
    f.setKerning(true);
    f.setFixedPitch(false);
    f.setUnderline(false);
    f.setOverline(false);
    f.setStrikeOut(false);
    return f;
}

QFont policeInterface(int pixels, bool gras)
{
    // Asked for by the look-alike's name: a family that is not installed
    // costs a font-configuration search at every lookup.
    const QString famille = QStringLiteral("MS Sans Serif");
    const QStringList familles = QFont::substitutes(famille);
    QFont f = policeDessin(familles.isEmpty() ? QStringList{famille} : familles);
    f.setPixelSize(pixels);
    f.setBold(gras);
    f.setItalic(false);
    return f;
}

QImage toile(QSize logique, qreal dpr, QImage::Format format)
{
    QImage image((QSizeF(logique) * dpr).toSize(), format);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace moteur
