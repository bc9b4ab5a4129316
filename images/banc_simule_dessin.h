#pragma once
// The painting of the bench view ("Banc simulé"), from its geometry table
// and a plain state: the lamps of the lines, the relays, the coils with their
// currents, the compass, the counts of steps, of late steps and of writes
// missed.

#include "images/banc_simule_geometrie.h"
#include "images/textes_gardes.h"
#include "modele/modele_banc.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;

namespace moteur {

// What the view shows, whatever follows the bench.
struct EtatBancSimule
{
    std::uint8_t octet = 0;
    CircuitBanc circuit;
    double aiguille = 0.0; // the needle's bearing, degrees
    ChampBanc champ;       // at the compass, the earth's included
    std::uint64_t ecritures = 0;
    std::uint64_t envoyes = 0;
    std::uint64_t effectues = 0;
    std::uint64_t perdus = 0;
    std::uint64_t enRetard = 0; // steps of a run written late
    std::uint64_t manquees = 0; // writes that went by unread
};

namespace banc_simule {

// The words the picture and the view's description share.
QString texteCourant(int courant); // "courant direct", "courant inversé", "pas de courant"
QString texteRelais(bool excite);  // "excité", "au repos"

// Each element in one of its looks, at full scale. The caller sets the
// antialiasing.
void dessinerFond(QPainter &p);
void dessinerLampe(QPainter &p, const Lampe &lampe, bool allumee);
void dessinerRelais(QPainter &p, const Relais &relais, bool excite);
void dessinerBobine(QPainter &p, const Bobine &bobine, int courant);
// The texts that change, laid out by `textes` when given (see TextesGardes).
void dessinerOctet(QPainter &p, std::uint8_t octet, TextesGardes *textes = nullptr);
void dessinerEcritures(QPainter &p, std::uint64_t ecritures, TextesGardes *textes = nullptr);
void dessinerBoussole(QPainter &p, double aiguille, const ChampBanc &champ, bool courant);
void dessinerPas(QPainter &p, const EtatBancSimule &etat, TextesGardes *textes = nullptr);
void dessinerRetards(QPainter &p, const EtatBancSimule &etat, TextesGardes *textes = nullptr);

} // namespace banc_simule

// Paints the view: the ground and each look of a lamp, a relay or a coil
// are painted once, at the resolution asked, and kept; a frame at a steady
// byte then costs a few pixmaps and the texts that changed.
class PeintreBancSimule
{
public:
    // Paints the parts `parties` (flags of banc_simule::Partie) of `etat` over
    // the ground (`avecFond`), at full scale in `p`'s coordinates; `ratio`:
    // device pixels a picture unit, for what is kept.
    void peindre(QPainter &p, const EtatBancSimule &etat, unsigned parties, qreal ratio, bool avecFond = true);
    // The ground of a view of size `vue` (see banc_simule::cadrage) at `dpr`
    // over `region`, in the view's own coordinates, kept at the view's
    // device pixels: a copy, without scaling, of what changed only. Then
    // peindre() without its own ground, `avecFond` false.
    void peindreFondVue(QPainter &p, const QSize &vue, qreal dpr, const QRegion &region);

private:
    void preparerFond(qreal ratio);
    // An element in one look (`cle`), painted once over the ground and kept.
    const QPixmap &vignette(const QString &cle, const QRect &zone, const std::function<void(QPainter &)> &dessin);

    QPixmap fond_;
    QPixmap fondVue_; // fond_ as a view shows it, its margins included
    QHash<QString, QPixmap> vignettes_;
    TextesGardes textes_;
};

// The whole view for `etat`, banc_simule::largeur x hauteur, or at the
// size `vue` as the view shows it (see banc_simule::cadrage).
QImage imageBancSimule(const EtatBancSimule &etat, qreal dpr = 1.0, const QSize &vue = QSize());

// The resolution at which a view at `echelle` keeps what it paints once:
// the screen's when enlarged, so that it stays sharp; finer when shrunk
// (a pixmap cannot be coarser than one pixel a unit), smoothed down.
qreal ratioVignettes(qreal dpr, double echelle);

} // namespace moteur
