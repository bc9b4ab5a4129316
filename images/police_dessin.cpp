#include "images/images.h"
#include "images/polices.h"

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
    // The layouts' interface font, at a size in pixels.
    QFont f = police(QStringLiteral("MS Sans Serif"), 8.25, gras);
    f.setPixelSize(pixels);
    return f;
}

QImage toile(QSize logique, qreal dpr, QImage::Format format)
{
    QImage image((QSizeF(logique) * dpr).toSize(), format);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace moteur
