#pragma once
// Parts of the pictures kept as pixels: they never change, and painting them
// needs fonts, whose loading is most of what the pictures cost at start.
// donnees_images.cpp is written by outil_donnees_images from the painting
// code itself, donnees_etiquettes.cpp by outil_etiquettes_gardees from the
// main window's labels; the tests check that painting still gives the same
// pixels.

#include <QSize>
#include <cstddef>
#include <cstdint>

namespace moteur::donnees {

// The ink of a schematic text at its kept size, one pixel per pixel: rows of
// '#' (black) and '.' (not inked), its box just holding the ink.
struct EncreTexte
{
    const char16_t *texte;
    int pixels; // font size
    int largeur;
    int hauteur;
    const char *const *lignes;
};
extern const EncreTexte encresTextes[];
extern const std::size_t nombreEncresTextes;

// The middle of the face of D3 that the toggle shows, at one pixel per
// pixel, row by row, as QImage::Format_RGB32 holds it.
extern const QSize tailleFaceD3;
extern const std::uint32_t pixelsFaceD3[];

// The text of a label that never changes, as the label paints it at one
// pixel per pixel, for the label whose look `signature` describes (see
// EtiquetteGardee): the box of the label where the text changes pixels,
// rows of red, green, blue bytes, compressed by qCompress, in base64.
struct PixelsEtiquette
{
    const char16_t *signature;
    int x;
    int y;
    int largeur;
    int hauteur;
    const char *pixels;
};
extern const PixelsEtiquette pixelsEtiquettes[];
extern const std::size_t nombrePixelsEtiquettes;

} // namespace moteur::donnees
