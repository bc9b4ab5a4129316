#pragma once
// A push button that paints its own background colour and, optionally, the
// middle of a picture clipped to its face, under its caption.

#include "fenetres/commun.h"

#include <QImage>

namespace moteur {

class BoutonGraphique : public BoutonPoussoir
{
    Q_OBJECT
public:
    BoutonGraphique(const QColor &fond, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return image_; }
    QColor fond() const { return fond_; }

    // Where the picture shows, its middle at the middle: the rest is hidden.
    QRect face() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QColor fond_;
    QImage image_;
};

} // namespace moteur
