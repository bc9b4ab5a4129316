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

// Columns before the last write (or needle sample) painted again with the
// history's new end: the lines that join the next one start there.
constexpr double MARGE_STABLE = 3;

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
                                     double msParPixel, const OptionsPeinture &options, const Etat &etat)
{
    const QSize pixels(int(std::ceil(LARGEUR_TUILE * ratio)), int(std::ceil(taille.height() * ratio)));
    // Following a run, only the history's end grew: the columns before
    // what was last recorded (with a few to spare for the lines that join
    // the new samples) are painted again as they are.
    int depuis = 0;
    if (t.image.size() == pixels && t.image.devicePixelRatio() == ratio && etat.plusAncienneNs == t.etat.plusAncienneNs
        && etat.ecritures >= t.etat.ecritures && etat.echantillons >= t.etat.echantillons
        && etat.pertes >= t.etat.pertes && etat.finNs >= t.etat.finNs) {
        const double x = millisecondesDepuis(t.stableNs, options.origineNs) / msParPixel;
        depuis = int(
            std::clamp(std::floor(x) - double(t.indice * LARGEUR_TUILE) - MARGE_STABLE, 0.0, double(LARGEUR_TUILE)));
        // A tile past the recording's end, still, shows only the ground:
        // the scrolling view has a few of them at its right.
        const double fin = millisecondesDepuis(etat.finNs, options.origineNs) / msParPixel;
        if (double(t.indice * LARGEUR_TUILE) > std::ceil(fin) + MARGE_STABLE)
            depuis = LARGEUR_TUILE;
        if (depuis >= LARGEUR_TUILE)
            return;
    } else if (t.image.size() != pixels) {
        t.image = QImage(pixels, QImage::Format_RGB32);
    }
    t.image.setDevicePixelRatio(ratio);
    QPainter p(&t.image);
    const double largeur = LARGEUR_TUILE - depuis;
    p.setClipRect(QRectF(depuis, 0, largeur, taille.height()));
    p.fillRect(QRectF(depuis, 0, largeur, taille.height()), palette::fondTraces);
    // The tile as the columns of a canvas just its width, its left edge at
    // its first pixel (the columns are found from there: painted from
    // another edge, a write on a column's boundary could round into the
    // next), the part kept clipped out.
    p.translate(-largeurEtiquettes, 0);
    VueTemps vue;
    vue.msParPixel = msParPixel;
    vue.debutMs = double(t.indice * LARGEUR_TUILE) * msParPixel;
    ::moteur::peindreTuile(p, QSizeF(largeurEtiquettes + LARGEUR_TUILE, taille.height()), h, vue, options, &textes_);
    p.end();
    t.stableNs = h.points.dernier().instantNs;
    if (h.aiguille.taille() > 0)
        t.stableNs = std::min(t.stableNs, h.aiguille.dernier().instantNs);
    ++tuilesPeintes_;
    colonnesPeintes_ += LARGEUR_TUILE - depuis;
}

void ToileChronogramme::peindre(QPainter &p, const QSizeF &taille, double ratio, const HistoriqueChronogramme &h,
                                const VueTemps &vueDonnee, const OptionsPeinture &options)
{
    const VueTemps vue = vueDonnee.alignee();
    tuilesPeintes_ = 0;
    colonnesPeintes_ = 0;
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
            peindreTuile(*it, taille, ratio, h, vue.msParPixel, options, etat);
            it->etat = etat;
        }
        p.drawImage(QPointF(largeurEtiquettes + double(k * LARGEUR_TUILE - c0), 0), it->image);
    }
    p.restore();
    p.drawImage(QPointF(0, 0), etiquettes_);
    peindreSurTuiles(p, taille, h, vue, options, textes_);
}

} // namespace moteur
