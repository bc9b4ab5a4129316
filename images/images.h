#pragma once
// The program's pictures, painted by code at their natural sizes, in
// logical pixels: `dpr` pixels of the image to one of them, so that they stay
// sharp on a scaled screen.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QStringList>

namespace moteur {

// A font of the pictures: `familles`, and every other attribute at its plain
// value, so that no desktop font setting reaches a picture.
QFont policeDessin(const QStringList &familles);

// The windows' font ("MS Sans Serif", through the installed look-alike that
// QFont::substitutes() names for it) at `pixels`, for the texts painted in
// the bench view and the timing diagram: the same font as the controls
// beside them.
QFont policeInterface(int pixels, bool gras = false);

// A blank image of `logique` logical pixels at `dpr` image pixels each.
QImage toile(QSize logique, qreal dpr, QImage::Format format);

// Bench schematic, 706 x 448: white ground, black drawing, orange coil of
// each energised relay (RELAIS 1 on line D0, RELAIS 2 on line D3).
QImage imageSchema(bool relais1Excite, bool relais2Excite, qreal dpr = 1.0);

// Window icon, a shaded right-pointing arrowhead, at any size; the window's
// icon holds it from 16 to 256 pixels.
QImage imageIcone(int taille);
QIcon iconeFenetre();
// The program's icon for the desktop's files, a compass needle between two
// coils, at any size (a drawing of its own below 41 pixels).
QImage imageIconeProgramme(int taille);

// Face of the toggle D3: faint formulas and arrows on cream, 554 x 551, or
// only its middle `partie`, with the same pixels: a button shows no more of
// it. Null for an empty part.
constexpr QSize tailleFondD3(554, 551);
QImage imageFondD3(QSize partie = tailleFondD3, qreal dpr = 1.0);

// The pixels kept for the text of the label whose look `signature`
// describes, and where they go in it (see EtiquetteGardee); null if none.
QImage imageEtiquetteGardee(const QString &signature, QPoint *position);

// The demonstration bench, 256 x 162, and the maker's logo, 219 x 43.
QImage imageBanc(qreal dpr = 1.0);
QImage imageLogo(qreal dpr = 1.0);

} // namespace moteur
