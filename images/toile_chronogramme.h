#pragma once
// The timing diagram as the window shows it, kept between frames: the
// columns right of the labels in tiles of a fixed width on the axis's
// pixels, each painted once and again only when the writes it shows change
// (following a run, the last tile or two); the label column painted once;
// the step numbers (laid out once each), the gaps, the cursor and the
// column's edge over them at each frame. A view
// moved by whole pixels (VueTemps::alignee) only places the tiles again,
// and a frame costs about a tile's painting whatever the span in view.

#include "images/chronogramme.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;

namespace moteur {

class ToileChronogramme
{
public:
    // Columns of a tile, in pixels of the canvas.
    static constexpr int LARGEUR_TUILE = 64;

    // Paints the diagram of `h` through `vue` (aligned first) over `taille`
    // at `ratio` device pixels a pixel, as peindreChronogramme() would but
    // for the axis's texts and arrowheads at the tiles' edges.
    void peindre(QPainter &p, const QSizeF &taille, double ratio, const HistoriqueChronogramme &h, const VueTemps &vue,
                 const OptionsPeinture &options);
    // Forgets every tile: the next frame paints them all.
    void oublier();

    // Tiles painted by the last frame (the others were kept), and their
    // columns painted (a tile whose history only grew is painted from its
    // last write on).
    int tuilesPeintes() const { return tuilesPeintes_; }
    int colonnesPeintes() const { return colonnesPeintes_; }

private:
    // What every tile depends on besides the writes in it.
    struct Cle
    {
        int hauteur = 0;
        double ratio = 0;
        double msParPixel = 0;
        std::int64_t origineNs = 0;
        std::int64_t debutHistoriqueNs = 0;
        bool aiguilleSimulee = false;
        bool operator==(const Cle &o) const
        {
            return hauteur == o.hauteur && ratio == o.ratio && msParPixel == o.msParPixel && origineNs == o.origineNs
                   && debutHistoriqueNs == o.debutHistoriqueNs && aiguilleSimulee == o.aiguilleSimulee;
        }
    };
    // The history's extent, which grows at the end only.
    struct Etat
    {
        std::uint64_t ecritures = 0, echantillons = 0, pertes = 0;
        std::int64_t finNs = 0;
        std::int64_t plusAncienneNs = 0; // the oldest write still kept
        bool operator==(const Etat &o) const
        {
            return ecritures == o.ecritures && echantillons == o.echantillons && pertes == o.pertes && finNs == o.finNs
                   && plusAncienneNs == o.plusAncienneNs;
        }
    };
    struct Tuile
    {
        std::int64_t indice = 0; // tile `indice` holds the pixels [indice, indice + 1) x LARGEUR_TUILE from the zero
        QImage image;
        Etat etat;                 // the history when it was painted
        std::int64_t stableNs = 0; // nothing before it could change after
    };

    bool aJour(const Tuile &t, const Etat &e, double msParPixel, std::int64_t origineNs) const;
    void peindreTuile(Tuile &t, const QSizeF &taille, double ratio, const HistoriqueChronogramme &h, double msParPixel,
                      const OptionsPeinture &options, const Etat &etat);

    Cle cle_;
    QImage etiquettes_;
    TextesChronogramme textes_;
    std::vector<Tuile> tuiles_;
    int tuilesPeintes_ = 0;
    int colonnesPeintes_ = 0;
};

} // namespace moteur
