/*
 * Paints a push button in layers: the style's bevel, then the image centred on the content area
 * and clipped to it, then the caption, then the focus frame. The background colour is set once, in
 * the constructor. setImage only stores the picture and schedules a repaint.
 */
#include "fenetres/form1/bouton_graphique.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace moteur {

BoutonGraphique::BoutonGraphique(const QColor &fond, QWidget *parent) : BoutonPoussoir(parent), fond_(fond)
{
    colorerFond(this, fond_, false);
}

void BoutonGraphique::setImage(const QImage &image)
{
    image_ = image;
    update();
}

QRect BoutonGraphique::face() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void BoutonGraphique::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    if (!image_.isNull()) {
        // Unscaled: the face shows the middle of the picture.
        const QRect face = this->face();
        p.save();
        p.setClipRect(face);
        // The image's logical size, its pixel size divided by its device pixel ratio, so the
        // centring matches what is drawn on a scaled screen.
        const QRect logique(QPoint(0, 0), image_.deviceIndependentSize().toSize());
        p.drawImage(face.center() - logique.center(), image_);
        p.restore();
    }
    p.drawControl(QStyle::CE_PushButtonLabel, option);
    // What CE_PushButton would add: the frame that shows where Space acts.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect cadre;
        // Copies the shared QStyleOption part (state, palette, rect) before rect is replaced by
        // the focus rectangle.
        cadre.QStyleOption::operator=(option);
        cadre.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, cadre);
    }
}

} // namespace moteur
