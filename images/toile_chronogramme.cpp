#include "images/toile_chronogramme.h"

#include "images/palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moteur {

using namespace chronogramme;

namespace {

// Tiles kept on each side of those in view, for a pan back and forth.
constexpr std::int64_t TUILES_DE_RESERVE = 4;

std::int64_t divisionPlancher(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The instant at pixel `colonne` from the zero.
std::int64_t instantColonne(std::int64_t colonne, double msParPixel, std::int64_t origineNs)
{
    return instantDe(double(colonne) * msParPixel, origineNs);
}

} // namespace

void ToileChronogramme::oublier()
{
    tuiles_.clear();
    etiquettes_ = QImage();
}

bool ToileChronogramme::aJour(const Tuile &t, const Etat &e, double msParPixel, std::int64_t origineNs) const
{
    if (t.image.isNull())
        return false;
    const std::int64_t debutNs = instantColonne(t.indice * LARGEUR_TUILE, msParPixel, origineNs);
    // The ring let go of writes this tile showed.
    if (e.plusAncienneNs != t.etat.plusAncienneNs && debutNs <= e.plusAncienneNs)
        return false;
    if (e.ecritures == t.etat.ecritures && e.echantillons == t.etat.echantillons && e.pertes == t.etat.pertes
        && e.finNs == t.etat.finNs)
        return true;
    // Writes, samples and lost steps come after the last write recorded:
    // a tile that ends (with two pixels to spare) before it is done.
    const std::int64_t finNs = instantColonne((t.indice + 1) * LARGEUR_TUILE + 2, msParPixel, origineNs);
    return finNs < t.stableNs;
}

void ToileChronogramme::peindreTuile(Tuile &t, const QSizeF &taille, double ratio, const HistoriqueChronogramme &h,
                                     double msParPixel, const OptionsPeinture &options)
{
    const QSize pixels(int(std::ceil(LARGEUR_TUILE * ratio)), int(std::ceil(taille.height() * ratio)));
    if (t.image.size() != pixels)
        t.image = QImage(pixels, QImage::Format_RGB32);
    t.image.setDevicePixelRatio(ratio);
    QPainter p(&t.image);
    p.fillRect(QRectF(0, 0, LARGEUR_TUILE, taille.height()), palette::fondTraces);
    // The tile as the columns of a canvas just its width, its left edge at
    // its first pixel.
    p.translate(-largeurEtiquettes, 0);
    VueTemps vue;
    vue.msParPixel = msParPixel;
    vue.debutMs = double(t.indice * LARGEUR_TUILE) * msParPixel;
    ::moteur::peindreTuile(p, QSizeF(largeurEtiquettes + LARGEUR_TUILE, taille.height()), h, vue, options);
    p.end();
    t.stableNs = h.points.dernier().instantNs;
    ++tuilesPeintes_;
}

void ToileChronogramme::peindre(QPainter &p, const QSizeF &taille, double ratio, const HistoriqueChronogramme &h,
                                const VueTemps &vueDonnee, const OptionsPeinture &options)
{
    const VueTemps vue = vueDonnee.alignee();
    tuilesPeintes_ = 0;
    const Cle cle{int(std::ceil(taille.height())), ratio, vue.msParPixel, options.origineNs, h.debutNs,
                  options.aiguilleSimulee};
    if (!(cle == cle_)) {
        oublier();
        cle_ = cle;
    }
    if (etiquettes_.isNull()) {
        etiquettes_ = QImage(int(std::ceil(largeurEtiquettes * ratio)), int(std::ceil(taille.height() * ratio)),
                             QImage::Format_RGB32);
        etiquettes_.setDevicePixelRatio(ratio);
        QPainter pe(&etiquettes_);
        peindreColonneEtiquettes(pe, taille, options);
    }

    Etat etat;
    etat.ecritures = h.points.taille() + h.points.oublies();
    etat.echantillons = h.aiguille.taille() + h.aiguille.oublies();
    etat.pertes = h.pertes.taille() + h.pertes.oublies();
    etat.finNs = h.finNs;
    etat.plusAncienneNs = h.points[0].instantNs;

    const double largeur = std::max(1.0, taille.width() - largeurEtiquettes);
    const std::int64_t c0 = vue.colonneDebut();
    const std::int64_t k0 = divisionPlancher(c0, LARGEUR_TUILE);
    const std::int64_t k1 = divisionPlancher(c0 + std::int64_t(std::ceil(largeur)) - 1, LARGEUR_TUILE);
    tuiles_.erase(std::remove_if(tuiles_.begin(), tuiles_.end(),
                                 [&](const Tuile &t) {
                                     return t.indice < k0 - TUILES_DE_RESERVE || t.indice > k1 + TUILES_DE_RESERVE;
                                 }),
                  tuiles_.end());
    p.save();
    p.setClipRect(QRectF(largeurEtiquettes, 0, largeur, taille.height()));
    for (std::int64_t k = k0; k <= k1; ++k) {
        auto it = std::find_if(tuiles_.begin(), tuiles_.end(), [k](const Tuile &t) { return t.indice == k; });
        if (it == tuiles_.end()) {
            tuiles_.push_back(Tuile{});
            it = tuiles_.end() - 1;
            it->indice = k;
        }
        if (!aJour(*it, etat, vue.msParPixel, options.origineNs)) {
            peindreTuile(*it, taille, ratio, h, vue.msParPixel, options);
            it->etat = etat;
        }
        p.drawImage(QPointF(largeurEtiquettes + double(k * LARGEUR_TUILE - c0), 0), it->image);
    }
    p.restore();
    p.drawImage(QPointF(0, 0), etiquettes_);
    peindreSurTuiles(p, taille, h, vue, options, textes_);
}

} // namespace moteur
