/*
 * Draws the simulated bench in two layers. The ground, which never changes (wires, axes, coil
 * names, compass dial, titles), is painted once per pixel ratio into a pixmap. The state-dependent
 * parts are painted over it on each call. Lamps, relays and coils have few looks each, so
 * PeintreBancSimule caches each look as an opaque tile cut from the ground and keyed by name and
 * state; the needle, field arrow and counters are drawn directly. Positions come from layout
 * functions such as cadran(), lampes() and cadrage(). peindreFondVue() scales the ground to a view
 * once and then copies only the region asked for.
 */
#include "images/banc_simule_dessin.h"

#include "images/images.h"
#include "images/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace banc_simule {

namespace {

// The look of the strokes: widths in picture units, the opening of an
// arrow's head on each side, in radians.
constexpr double ouvertureFleche = 0.45;
constexpr double traitLampe = 1.5;
constexpr double traitBobineRelais = 2;
constexpr double traitContacts = 2;
constexpr double traitCourant = 2.5;
constexpr double traitFil = 2;
constexpr double traitChamp = 2;
constexpr int opaciteChamp = 170;        // while a coil carries current
constexpr int opaciteChampTerre = 70;    // the earth's field alone
constexpr double debutBordBoitier = 0.9; // of the compass box's radius

// With a TextesGardes, both the font and the drawing go through it. Without one, the text is drawn
// directly in the interface font of the box's pixel size and weight.
void ecrire(QPainter &p, const Texte &t, const QString &texte, const QColor &couleur = palette::trait,
            TextesGardes *textes = nullptr)
{
    const QFont f = textes ? textes->policeInterface(t.pixels, t.gras) : policeInterface(t.pixels, t.gras);
    p.setPen(couleur);
    if (textes) {
        textes->ecrire(p, f, t.boite, t.alignement, texte);
        return;
    }
    p.setFont(f);
    p.drawText(t.boite, t.alignement, texte);
}

// Draws the box's own text in the usual stroke colour.
void ecrire(QPainter &p, const Texte &t, TextesGardes *textes = nullptr)
{
    ecrire(p, t, t.texte, palette::trait, textes);
}

// The head is a filled triangle. Its two back corners lie pointe units back from a, each turned
// ouvertureFleche off the shaft's angle. The brush takes the pen's colour, and save/restore keeps
// that brush from leaking to later drawing.
void fleche(QPainter &p, QPointF de, QPointF a, double pointe)
{
    p.drawLine(de, a);
    const double angle = std::atan2(a.y() - de.y(), a.x() - de.x());
    QPolygonF tete;
    tete << a << a - pointe * QPointF(std::cos(angle - ouvertureFleche), std::sin(angle - ouvertureFleche))
         << a - pointe * QPointF(std::cos(angle + ouvertureFleche), std::sin(angle + ouvertureFleche));
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(tete);
    p.restore();
}

// Bearing in degrees to a direction on the picture (y grows downwards).
QPointF direction(double degres)
{
    // Bearing 0 points up and 90 points right: at 90 degrees, sin gives 1 and -cos gives 0, so the
    // direction is (1, 0).
    const double a = degres * 3.14159265358979323846 / 180.0;
    return QPointF(std::sin(a), -std::cos(a));
}

// The compass's box and dial, which never change.
void dessinerCadran(QPainter &p)
{
    const Cadran &c = cadran();
    QRadialGradient boitier(c.centre, c.rayonBoitier);
    // The box colour is solid out to 0.9 of the radius, then blends into the rim colour over the
    // last tenth.
    boitier.setColorAt(debutBordBoitier, palette::boitierBoussole);
    boitier.setColorAt(1, palette::boitierBoussoleBord);
    p.setPen(Qt::NoPen);
    p.setBrush(boitier);
    p.drawEllipse(c.centre, c.rayonBoitier, c.rayonBoitier);
    p.setBrush(palette::blanc);
    p.setPen(QPen(palette::trait, 1));
    p.drawEllipse(c.centre, c.rayon, c.rayon);
    for (const QLineF &g : c.graduations)
        p.drawLine(g);
    for (const Texte &t : c.points)
        ecrire(p, t);
}

} // namespace

QString texteCourant(int courant)
{
    // Only the sign of courant matters here.
    if (courant > 0)
        return QStringLiteral("courant direct");
    if (courant < 0)
        return QStringLiteral("courant inversé");
    return QStringLiteral("pas de courant");
}

QString texteRelais(bool excite)
{
    return excite ? QStringLiteral("excité") : QStringLiteral("au repos");
}

void dessinerFond(QPainter &p)
{
    p.fillRect(QRect(0, 0, largeur, hauteur), palette::fond);
    ecrire(p, titreLignes());

    // Each wire is built as one path, so its corners are stroked as joins of a single line.
    p.setPen(QPen(palette::fil, traitFil));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF &f : fils()) {
        QPainterPath chemin;
        chemin.moveTo(f.first());
        for (int i = 1; i < f.size(); ++i)
            chemin.lineTo(f.at(i));
        p.drawPath(chemin);
    }
    p.setPen(QPen(palette::trait, 1, Qt::DashLine));
    for (const QLineF &axe : axes())
        p.drawLine(axe);

    for (const Bobine &b : bobines())
        ecrire(p, b.nom);
    dessinerCadran(p);
    p.setPen(QPen(palette::trait, 1));
    p.drawLine(separation());
    ecrire(p, titrePas());
    ecrire(p, cadran().nom);
}

void dessinerLampe(QPainter &p, const Lampe &l, bool allumee)
{
    if (allumee) {
        QRadialGradient halo(l.centre, l.rayonHalo);
        halo.setColorAt(0, palette::haloLampe);
        halo.setColorAt(1, palette::haloLampeBord);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(l.centre, l.rayonHalo, l.rayonHalo);
    }
    QRadialGradient verre(l.reflet, l.rayonReflet);
    verre.setColorAt(0, allumee ? palette::lampeAllumeeReflet : palette::lampeEteinteReflet);
    verre.setColorAt(1, allumee ? palette::lampeAllumee : palette::lampeEteinte);
    p.setPen(QPen(palette::trait, traitLampe));
    p.setBrush(verre);
    p.drawEllipse(l.centre, l.rayon, l.rayon);
    ecrire(p, l.nom);
}

// A relay: its coil (orange when energised) and its changeover, drawn as
// two blades that cross over when it is energised.
void dessinerRelais(QPainter &p, const Relais &r, bool excite)
{
    p.setPen(QPen(palette::trait, 1));
    p.setBrush(palette::blanc);
    p.drawRoundedRect(r.cadre, r.rayonCoins, r.rayonCoins);

    p.setPen(QPen(palette::noir, traitBobineRelais));
    p.setBrush(excite ? palette::relaisExcite : palette::blanc);
    p.drawRect(r.bobine);
    p.drawLine(r.diagonale);

    p.setPen(QPen(palette::trait, traitContacts));
    // When energised, each blade joins a top contact to the opposite bottom one; at rest, each
    // joins the two contacts on its own level.
    if (excite) {
        p.drawLine(r.hautGauche, r.basDroit);
        p.drawLine(r.basGauche, r.hautDroit);
    } else {
        p.drawLine(r.hautGauche, r.hautDroit);
        p.drawLine(r.basGauche, r.basDroit);
    }
    p.setBrush(palette::trait);
    for (QPointF c : {r.hautGauche, r.basGauche, r.hautDroit, r.basDroit})
        p.drawEllipse(c, r.rayonContact, r.rayonContact);
    p.setPen(QPen(palette::trait, 1, Qt::DotLine));
    p.drawLine(r.liaison);

    ecrire(p, r.titre);
    ecrire(p, r.etat, QStringLiteral("%1 : %2").arg(r.ligne, texteRelais(excite)));
}

// A coil seen from the side: a copper cylinder whose axis points at the
// compass, with arrows on the front turns for the current's direction, and
// the current in words.
void dessinerBobine(QPainter &p, const Bobine &b, int courant)
{
    // A coil without current is drawn in dull copper with no arrows. With negative current, each
    // arrow's ends are swapped so it points the other way.
    const QColor corps = courant != 0 ? palette::cuivre : palette::cuivreTerne;
    p.setPen(QPen(corps.darker(150), 1));
    p.setBrush(corps);
    p.drawRoundedRect(b.corps, b.rayonCoins, b.rayonCoins);
    p.setPen(QPen(corps.darker(170), 1));
    for (const QLineF &spire : b.spires)
        p.drawLine(spire);
    if (courant != 0) {
        p.setPen(QPen(palette::courant, traitCourant));
        for (const QLineF &f : b.fleches) {
            if (courant > 0)
                fleche(p, f.p1(), f.p2(), b.pointe);
            else
                fleche(p, f.p2(), f.p1(), b.pointe);
        }
    }
    ecrire(p, b.courant, texteCourant(courant), courant != 0 ? palette::courant : palette::trait);
}

void dessinerOctet(QPainter &p, std::uint8_t octet, TextesGardes *textes)
{
    // Only the low four bits are shown in binary, padded to four digits: octet 5 gives "octet 5
    // (0101)", and octet 21 also shows (0101).
    const QString binaire = QStringLiteral("%1").arg(octet & 0x0F, 4, 2, QLatin1Char('0'));
    ecrire(p, texteOctet(), QStringLiteral("octet %1 (%2)").arg(octet).arg(binaire), palette::trait, textes);
}

void dessinerEcritures(QPainter &p, std::uint64_t ecritures, TextesGardes *textes)
{
    ecrire(p, texteEcritures(), QStringLiteral("écritures : %1").arg(ecritures), palette::trait, textes);
}

void dessinerBoussole(QPainter &p, double aiguille, const ChampBanc &champ, bool courant)
{
    const Cadran &c = cadran();
    // The field the needle is drawn to: strong while a coil carries current.
    if (champ.intensite() > 0) {
        QColor bleu = palette::champ;
        bleu.setAlpha(courant ? opaciteChamp : opaciteChampTerre);
        p.setPen(QPen(bleu, traitChamp, Qt::DashLine));
        fleche(p, c.centre, c.centre + direction(champ.angle()) * c.longueurChamp, c.pointeChamp);
    }

    // The needle: red north half, pale south half.
    const QPointF d = direction(aiguille);
    // n is d turned a quarter turn, so both halves share a base across the pivot, 2 ×
    // largeurAiguille wide.
    const QPointF n(-d.y(), d.x());
    QPolygonF nord, sud;
    nord << c.centre + d * c.longueurAiguille << c.centre + n * c.largeurAiguille << c.centre - n * c.largeurAiguille;
    sud << c.centre - d * c.longueurAiguille << c.centre + n * c.largeurAiguille << c.centre - n * c.largeurAiguille;
    p.setPen(QPen(palette::trait, 1));
    p.setBrush(palette::aiguilleNord);
    p.drawPolygon(nord);
    p.setBrush(palette::aiguilleSud);
    p.drawPolygon(sud);
    p.setBrush(palette::trait);
    p.drawEllipse(c.centre, c.rayonPivot, c.rayonPivot);
}

void dessinerPas(QPainter &p, const EtatBancSimule &etat, TextesGardes *textes)
{
    // Steps sent against steps made, and the needle's bearing.
    const std::array<Texte, 4> &t = textesPas();
    ecrire(p, t[0], QStringLiteral("pas envoyés : %1").arg(etat.envoyes), palette::trait, textes);
    ecrire(p, t[1], QStringLiteral("pas effectués : %1").arg(etat.effectues), palette::trait, textes);
    ecrire(p, t[2], QStringLiteral("pas perdus : %1").arg(etat.perdus), etat.perdus ? palette::courant : palette::trait,
           textes);
    // capArrondi rounds the bearing to whole degrees, and it is then written with no decimals.
    ecrire(p, t[3], QStringLiteral("aiguille : %1°").arg(QString::number(capArrondi(etat.aiguille, 0), 'f', 0)),
           palette::trait, textes);
}

void dessinerRetards(QPainter &p, const EtatBancSimule &etat, TextesGardes *textes)
{
    // In the diagram's colour for late steps once there are some.
    const std::array<Texte, 3> &t = textesRetards();
    ecrire(p, t[0], QStringLiteral("pas en retard : %1").arg(etat.enRetard),
           etat.enRetard ? palette::retard : palette::trait, textes);
    ecrire(p, t[1], textes);
    ecrire(p, t[2], QString::number(etat.manquees), palette::trait, textes);
}

} // namespace banc_simule

using namespace banc_simule;

void PeintreBancSimule::preparerFond(qreal ratio)
{
    // The ground is rebuilt only when the ratio changes. A rebuild empties the tile cache, because
    // every tile was cut from the old ground.
    if (!fond_.isNull() && fond_.devicePixelRatio() == ratio)
        return;
    fond_ = QPixmap(QSize(largeur, hauteur) * ratio);
    fond_.setDevicePixelRatio(ratio);
    // All of it: at a fractional ratio the ground's last column is only partly
    // covered, and the smoothing of a shrunk view reads past the edge.
    fond_.fill(palette::fond);
    QPainter p(&fond_);
    p.setRenderHint(QPainter::Antialiasing);
    dessinerFond(p);
    vignettes_.clear();
}

const QPixmap &PeintreBancSimule::vignette(const QString &cle, const QRect &zone,
                                           const std::function<void(QPainter &)> &dessin)
{
    const qreal ratio = fond_.devicePixelRatio();
    // operator[] inserts a null pixmap for a new key, which the test below then fills.
    QPixmap &v = vignettes_[cle];
    if (v.isNull() || v.devicePixelRatio() != ratio) {
        // Over the ground, so that antialiased edges blend as they would on
        // screen; opaque, so that showing it is a copy, not a blend.
        v = QPixmap(zone.size() * ratio);
        v.setDevicePixelRatio(ratio);
        v.fill(palette::fond);
        QPainter p(&v);
        // The ground under the tile's zone is copied first, in device pixels. The painter is then
        // moved by -zone.topLeft(), so dessin() can draw in picture coordinates.
        p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(zone.size())), fond_,
                     QRectF(QPointF(zone.topLeft()) * ratio, QSizeF(zone.size()) * ratio));
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-zone.topLeft());
        dessin(p);
    }
    return v;
}

void PeintreBancSimule::peindreFondVue(QPainter &p, const QSize &vue, qreal dpr, const QRegion &region)
{
    const Cadrage c = cadrage(vue);
    // The scaled ground is rebuilt when the view's pixel size, its dpr or the ground's ratio
    // changes. Otherwise the call only copies the rectangles of region out of it.
    const qreal ratio = ratioVignettes(dpr, c.echelle);
    const QSize pixels = (QSizeF(vue) * dpr).toSize();
    if (fondVue_.size() != pixels || fondVue_.devicePixelRatio() != dpr || fond_.isNull()
        || fond_.devicePixelRatio() != ratio) {
        preparerFond(ratio);
        fondVue_ = QPixmap(pixels);
        fondVue_.setDevicePixelRatio(dpr);
        fondVue_.fill(palette::fond);
        QPainter v(&fondVue_);
        v.translate(c.origine);
        v.scale(c.echelle, c.echelle);
        v.setRenderHint(QPainter::SmoothPixmapTransform);
        v.drawPixmap(QPointF(0, 0), fond_);
    }
    // Source rectangles are in device pixels, hence the multiplication by dpr.
    for (const QRect &r : region)
        p.drawPixmap(QRectF(r), fondVue_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
}

void PeintreBancSimule::peindre(QPainter &p, const EtatBancSimule &etat, unsigned parties, qreal ratio, bool avecFond)
{
    // With avecFond false, only the changing parts are drawn over whatever the painter already
    // holds.
    preparerFond(ratio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (avecFond)
        p.drawPixmap(QPointF(0, 0), fond_);
    p.setRenderHint(QPainter::Antialiasing);
    const CircuitBanc &c = etat.circuit;

    if (parties & Lignes) {
        for (const Lampe &l : lampes()) {
            const bool allumee = (etat.octet >> l.ligne) & 1;
            p.drawPixmap(l.vignette.topLeft(),
                         vignette(QStringLiteral("lampe%1%2").arg(l.ligne).arg(allumee), l.vignette,
                                  [&](QPainter &v) { dessinerLampe(v, l, allumee); }));
        }
        dessinerOctet(p, etat.octet, &textes_);
    }
    if (parties & Ecritures)
        dessinerEcritures(p, etat.ecritures, &textes_);
    if (parties & Circuit) {
        // Each relay and coil has two or three looks: each is painted once.
        for (const Relais &r : relais()) {
            // Relay number 1 reads relais1 and any other number reads relais2. Coils below
            // likewise read courant1 or courant2.
            const bool excite = r.numero == 1 ? c.relais1 : c.relais2;
            p.drawPixmap(r.vignette.topLeft(), vignette(r.nom + QString::number(excite), r.vignette,
                                                        [&](QPainter &v) { dessinerRelais(v, r, excite); }));
        }
        for (const Bobine &b : bobines()) {
            const int courant = b.numero == 1 ? c.courant1 : c.courant2;
            p.drawPixmap(b.vignette.topLeft(),
                         vignette(QStringLiteral("bobine%1%2").arg(b.numero).arg(courant), b.vignette,
                                  [&](QPainter &v) { dessinerBobine(v, b, courant); }));
        }
    }
    if (parties & Boussole)
        dessinerBoussole(p, etat.aiguille, etat.champ, c.courant1 != 0 || c.courant2 != 0);
    if (parties & Pas)
        dessinerPas(p, etat, &textes_);
    if (parties & Retards)
        dessinerRetards(p, etat, &textes_);
}

// The scale is folded to at least 1, so shrinking and enlarging both raise the resolution: dpr 2
// with echelle 0.5 or with echelle 2 both give 4.
qreal ratioVignettes(qreal dpr, double echelle)
{
    return dpr * std::max(echelle, 1.0 / echelle);
}

QImage imageBancSimule(const EtatBancSimule &etat, qreal dpr, const QSize &vue)
{
    // An empty vue draws the picture at its own largeur × hauteur.
    const QSize taille = vue.isEmpty() ? QSize(largeur, hauteur) : vue;
    const Cadrage c = cadrage(taille);
    QImage image = toile(taille, dpr, QImage::Format_RGB32);
    image.fill(palette::fond);
    QPainter p(&image);
    p.translate(c.origine);
    p.scale(c.echelle, c.echelle);
    // A new painter is made for each image, so no ground or tiles carry over from one call to the
    // next.
    PeintreBancSimule().peindre(p, etat, Toutes, ratioVignettes(dpr, c.echelle));
    return image;
}

} // namespace moteur
