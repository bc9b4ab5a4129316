#include "images/chronogramme.h"

#include "images/images.h"
#include "images/palette.h"
#include "modele/modele_banc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace moteur {

using namespace chronogramme;

namespace {

// A long polyline in short pieces: a wide pen strokes a polyline as one
// path, whose filling grows much faster than its length.
void tracerPolyligneMorceaux(QPainter &p, const QPolygonF &points)
{
    constexpr int MORCEAU = 64;
    for (int debut = 0; debut + 1 < points.size(); debut += MORCEAU) {
        const int n = std::min<int>(MORCEAU + 1, int(points.size()) - debut);
        p.drawPolyline(points.constData() + debut, n);
    }
}

// The pixel columns of a trace `largeur` wide, and the one a change at `x` falls in.
std::size_t nombreColonnes(double largeur)
{
    return std::size_t(std::max(1.0, std::ceil(largeur))) + 2;
}

std::size_t colonneDe(double x, double gauche, std::size_t colonnes)
{
    return std::size_t(std::clamp(std::floor(x - gauche), 0.0, double(colonnes - 1)));
}

// The first index of [debut, fin) where `dedans` stops holding, for a
// predicate that holds on a prefix: galloping from `debut`, so that a short
// prefix costs a few reads and a long one a few dozen.
template <typename Predicat>
std::size_t finDuPrefixe(std::size_t debut, std::size_t fin, Predicat dedans)
{
    std::size_t bas = debut, haut = debut, saut = 1;
    while (haut < fin && dedans(haut)) {
        bas = haut + 1;
        haut = std::min(fin, haut + saut);
        saut *= 2;
    }
    while (bas < haut) {
        const std::size_t milieu = bas + (haut - bas) / 2;
        if (dedans(milieu))
            bas = milieu + 1;
        else
            haut = milieu;
    }
    return bas;
}

// The writes in view by pixel column, for all the traces drawn from the
// byte and the field: a busy column's extent comes from the few values of
// D0-D3 its writes took, summed up by the history's blocks. A delay-0 run
// fills the history with a million writes in view: read seven times over,
// write by write, they held the interface thread for a tenth of a second
// at every frame.
struct ResumeColonne
{
    int n = 0;
    ResumePoints ecritures;
    std::size_t derniere = 0; // its last write
};

// A step trace, one pixel column at a time: a column with one change is a
// step of the line; where changes come faster than the columns, a solid
// block spans the values they took (as logic analysers show a busy line),
// so that a frame costs the same whatever the number of writes in view.
class TraceEtagee
{
public:
    TraceEtagee(double gauche, double largeur, double x, double y)
        : gauche_(gauche), colonnes_(nombreColonnes(largeur)), xDebut_(x), yDebut_(y)
    {
    }

    // Column `i` had `n` changes spanning [bas, haut], the last to `fin`.
    void colonne(std::size_t i, int n, double bas, double haut, double fin)
    {
        Colonne &c = colonnes_[i];
        c.n = n;
        c.bas = bas;
        c.haut = haut;
        c.fin = fin;
    }

    void tracer(QPainter &p, const QColor &couleur, double xFin)
    {
        QPolygonF ligne;
        QVector<QRectF> blocs;
        ligne << QPointF(xDebut_, yDebut_);
        double courant = yDebut_;
        int blocDe = -1;
        double bas = 0, haut = 0;
        const auto fermer = [&](int i) {
            if (blocDe < 0)
                return;
            blocs << QRectF(gauche_ + blocDe, bas, std::max(1, i - blocDe), std::max(1.0, haut - bas));
            ligne << QPointF(gauche_ + i, courant);
            blocDe = -1;
        };
        const int premiere = std::max(0, int(std::floor(xDebut_ - gauche_)));
        for (int i = premiere; i < int(colonnes_.size()); ++i) {
            const Colonne &c = colonnes_[std::size_t(i)];
            if (c.n == 0) {
                fermer(i);
                continue;
            }
            const double x = gauche_ + i;
            if (c.n == 1 && blocDe < 0) {
                ligne << QPointF(x, courant) << QPointF(x, c.fin);
            } else if (blocDe < 0) {
                ligne << QPointF(x, courant);
                blocDe = i;
                bas = std::min(courant, c.bas);
                haut = std::max(courant, c.haut);
            } else {
                bas = std::min(bas, c.bas);
                haut = std::max(haut, c.haut);
            }
            courant = c.fin;
        }
        fermer(int(colonnes_.size()));
        ligne << QPointF(std::max(xFin, ligne.last().x()), courant);
        p.setPen(QPen(couleur, 1));
        tracerPolyligneMorceaux(p, ligne);
        for (const QRectF &b : blocs)
            p.fillRect(b, couleur);
    }

private:
    struct Colonne
    {
        int n = 0;
        double bas = 0, haut = 0, fin = 0;
    };
    double gauche_;
    std::vector<Colonne> colonnes_;
    double xDebut_, yDebut_;
};

double valeurTrace(const Trace &t, const PointChronogramme &p)
{
    switch (t.genre) {
    case Genre::Logique:
        return (p.octet >> t.ligne) & 1;
    case Genre::Courant: {
        const CircuitBanc c = CircuitBanc::depuisOctet(p.octet);
        return t.ligne == 1 ? c.courant1 : c.courant2;
    }
    case Genre::Cap:
        return p.champ;
    case Genre::Pas:
        break;
    }
    return 0;
}

QString texteCap(double degres)
{
    return QStringLiteral("%1°").arg(QString::number(degres, 'f', 0));
}

} // namespace

namespace {

// What the pieces of the painting share: the canvas's bands, the visible
// span and the writes in view.
struct Cadre
{
    Cadre(const QSizeF &t, const HistoriqueChronogramme &hist, const VueTemps &v, const OptionsPeinture &options);

    double xDeNs(std::int64_t ns) const { return gauche + vue.xDe(millisecondesDepuis(ns, origine)); }
    double droite() const { return gauche + largeur; }
    bool aiguille(const Trace &t) const { return t.genre == Genre::Cap && t.ligne == 1; }
    // Inside a trace's loop: `fait` of `total` done; true to stop.
    bool arreter(std::size_t fait, std::size_t total) const { return avancement.point(fait, total); }

    QSizeF taille;
    const HistoriqueChronogramme &h;
    const VueTemps &vue;
    std::int64_t origine;
    Disposition d;
    double gauche = largeurEtiquettes;
    double largeur;
    std::int64_t debutNs;
    std::int64_t finNs;
    double xFinDonnees; // where the recording ends, within the traces
    // The writes in view: from the one in effect at the left edge (the first
    // one when none is) to the last before the right edge.
    std::size_t n;
    std::size_t i0;
    std::size_t i1;
    bool avantTout; // the view starts before the first write
    // What is painted: the label column, the columns right of it, and
    // whether the columns are a tile of the window's (see ToileChronogramme):
    // a tile's texts are drawn whole or not at all, whatever its edges.
    bool etiquettes = true;
    bool colonnes = true;
    bool tuile = false; // without the step numbers, painted over the tiles
    // The window's texts laid out once and steps decoded on (a tile's, and
    // what goes over the tiles); none for an export.
    TextesChronogramme *textes = nullptr;
    Avancement avancement;             // an export's, for the trace being painted
    std::vector<ResumeColonne> resume; // the writes after the one at i0, by column

    // The texts' font: the window's kept one, or one of its own (exports).
    QFont police(bool gras = false) const
    {
        return (textes ? textes->textes : propres).policeInterface(pixelsTexte, gras);
    }

private:
    mutable TextesGardes propres;
};

// The writes in view after the one in effect at the left edge, by pixel
// column; false when an export asked to stop meanwhile.
bool resumerColonnes(Cadre &c)
{
    c.resume.assign(nombreColonnes(c.largeur), ResumeColonne{});
    const auto colonneDuPoint = [&](std::size_t k) {
        return colonneDe(c.xDeNs(c.h.points[k].instantNs), c.gauche, c.resume.size());
    };
    for (std::size_t i = c.i0 + 1; i < c.i1;) {
        if (c.arreter(i - c.i0, c.i1 - c.i0))
            return false;
        const std::size_t colonne = colonneDuPoint(i);
        const std::size_t j = finDuPrefixe(i + 1, c.i1, [&](std::size_t k) { return colonneDuPoint(k) == colonne; });
        ResumeColonne &r = c.resume[colonne];
        r.n = int(j - i);
        r.ecritures = c.h.resume(i, j);
        r.derniere = j - 1;
        i = j;
    }
    return true;
}

// The steady-clock instant `ms` after the zero, held within the clock's range.
std::int64_t instantBorne(double ms, std::int64_t origine)
{
    const double ns = ms * 1e6 + double(origine);
    if (ns <= double(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    if (ns >= double(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(ns);
}

Cadre::Cadre(const QSizeF &t, const HistoriqueChronogramme &hist, const VueTemps &v, const OptionsPeinture &options)
    : taille(t),
      h(hist),
      vue(v),
      origine(options.origineNs),
      d(disposition(t, !options.entete.isEmpty())),
      largeur(std::max(1.0, t.width() - gauche)),
      debutNs(instantBorne(v.debutMs, origine)),
      finNs(instantBorne(v.finMs(largeur), origine)),
      xFinDonnees(std::min(largeur, v.xDe(millisecondesDepuis(hist.finNs, origine)))),
      n(hist.points.taille()),
      i0(hist.indiceA(debutNs)),
      i1(hist.points.premierNonAvant(finNs + 1, [](const PointChronogramme &q) { return q.instantNs; })),
      avantTout(i0 >= n)
{
    if (avantTout)
        i0 = 0;
}

void peindreEntete(QPainter &p, const Cadre &c, const QString &entete)
{
    p.setFont(c.police(true));
    p.setPen(palette::trait);
    if (!entete.isEmpty())
        p.drawText(boiteEntete(c.taille.width()), Qt::AlignLeft | Qt::AlignVCenter, entete);
}

// The time axis with its ticks and times, the grid across the traces, and
// the titles of the two bands.
void peindreAxeEtGrille(QPainter &p, const Cadre &c)
{
    const Disposition &d = c.d;
    p.setFont(c.police());
    // A tile also draws the times of the ticks just outside it, which run
    // over its edges; the next tile draws the rest of them.
    const double debord = c.tuile ? largeurTexteGraduation / 2 : 0.0;
    for (const Graduation &g : graduations(c.vue.deplacee(debord), c.largeur + 2 * debord, ecartMinGraduations)) {
        const double x = c.gauche + c.vue.xDe(g.tempsMs);
        if (g.majeure) {
            p.setPen(palette::grille);
            p.drawLine(QPointF(x, d.yTraces), QPointF(x, d.basTraces()));
            p.setPen(palette::trait);
            p.drawLine(QPointF(x, d.basAxe() - longueurMajeure), QPointF(x, d.basAxe()));
            const QRectF zone = boiteGraduation(x, d);
            const QString texte = QString::fromStdString(g.texte);
            // A label cut by the right edge is left out.
            if (c.textes)
                c.textes->textes.ecrire(p, p.font(), zone, Qt::AlignCenter, texte);
            else if (c.tuile || zone.center().x() + QFontMetricsF(p.font()).horizontalAdvance(texte) / 2 <= c.droite())
                p.drawText(zone, Qt::AlignCenter, texte);
        } else {
            p.setPen(palette::trait);
            p.drawLine(QPointF(x, d.basAxe() - longueurMineure), QPointF(x, d.basAxe()));
        }
    }
    p.setPen(palette::trait);
    p.drawLine(QPointF(c.gauche, d.basAxe()), QPointF(c.droite(), d.basAxe()));
}

void peindreTitres(QPainter &p, const Cadre &c)
{
    p.setFont(c.police());
    p.setPen(palette::trait);
    p.drawText(boiteTitreAxe(c.d), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("temps (ms)"));
    p.drawText(boiteTitrePas(c.d), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("pas"));
}

// The step number of each write of a run, where there is room for it.
void peindreNumerosPas(QPainter &p, const Cadre &c)
{
    const QFont police = c.police();
    p.setFont(police);
    p.setPen(palette::trait);
    const QFontMetricsF mesure(police);
    double xLibre = -1e9;
    for (std::size_t i = c.i0; i < c.i1; ++i) {
        const PointChronogramme &q = c.h.points[i];
        if (q.pas == 0 || q.instantNs < c.debutNs)
            continue;
        const double x = c.xDeNs(q.instantNs);
        if (x < xLibre)
            continue;
        const QString texte = QString::number(q.pas);
        double w;
        if (c.textes) {
            w = c.textes->textes.largeur(police, texte);
            c.textes->textes.ecrire(p, police, boiteNumero(x, w, c.d), Qt::AlignLeft | Qt::AlignVCenter, texte);
        } else {
            w = mesure.horizontalAdvance(texte);
            p.drawText(boiteNumero(x, w, c.d), Qt::AlignLeft | Qt::AlignVCenter, texte);
        }
        p.drawLine(traitPas(x, c.d));
        xLibre = x + w + ecartNumeros;
        // On to the writes from there: a run of 1 ms steps puts ten
        // thousand in a 10 s view, a few dozen of them numbered.
        const std::size_t j = c.h.points.premierNonAvant(
            instantBorne(c.vue.tempsA(xLibre - c.gauche), c.origine),
            [](const PointChronogramme &point) { return point.instantNs; });
        if (j >= 2)
            i = std::max(i, j - 2);
    }
}

std::size_t rangeePas()
{
    return std::size_t(std::find_if(traces.begin(), traces.end(), [](const Trace &t) { return t.genre == Genre::Pas; })
                       - traces.begin());
}

// The row of the decoded steps: each step's tick and number, with its
// sense and mode where the next event leaves the room; what is not a step
// as a diamond of its own colour, named where its words fit. A pixel column
// has one tick at most and one diamond at most, so a delay-0 run costs a
// mark a pixel, and a column's marks do not depend on where the view
// starts: the window keeps them in its tiles and lays out only the words
// over them at each frame.

// The events of the writes in view, as the view's row keeps them, from the
// first at or after the view's start.
struct EvenementsRangee
{
    RangeePasSuivie::Iterateur debut, fin;
};

bool montreDansRangee(const EvenementPas &e)
{
    // The current given again only aligns the needle: not a step, no mark.
    return e.genre != GenrePas::MiseSousTension;
}

EvenementsRangee evenementsRangee(const Cadre &c, RangeePasSuivie &rangee)
{
    const auto [premier, dernier] = rangee.tranche(c.h, c.i0, c.i1);
    const RangeePasSuivie::Iterateur debut = std::lower_bound(
        premier, dernier, c.debutNs, [](const EvenementPas &ev, std::int64_t t) { return ev.instantNs < t; });
    return {debut, dernier};
}

// The first event from `e` on that `avant` refuses, galloping: a pixel
// holds a dozen steps of a fast run, the view thousands.
template <class Avant>
RangeePasSuivie::Iterateur premierApres(RangeePasSuivie::Iterateur e, RangeePasSuivie::Iterateur fin, Avant avant)
{
    if (e == fin || !avant(*e))
        return e;
    std::ptrdiff_t saut = 1;
    const std::ptrdiff_t reste = fin - e;
    while (saut < reste && avant(e[saut]))
        saut *= 2;
    return std::partition_point(e + saut / 2, e + std::min(saut, reste), avant);
}

std::vector<MarquePas> traitsPas(const Cadre &c, RangeePasSuivie &rangee)
{
    const EvenementsRangee ev = evenementsRangee(c, rangee);
    std::vector<MarquePas> marques;
    for (RangeePasSuivie::Iterateur e = ev.debut; e != ev.fin;) {
        const double colonne = std::floor(c.xDeNs(e->instantNs));
        const RangeePasSuivie::Iterateur fin = premierApres(
            e, ev.fin, [&c, borne = colonne + 1](const EvenementPas &x) { return c.xDeNs(x.instantNs) < borne; });
        bool pas = false, autre = false;
        for (; e != fin && !(pas && autre); ++e) {
            if (!montreDansRangee(*e) || (e->estPas() ? pas : autre))
                continue;
            (e->estPas() ? pas : autre) = true;
            marques.push_back(MarquePas{c.xDeNs(e->instantNs), e->estPas(), {}, {}});
        }
        e = fin;
    }
    return marques;
}

std::vector<MarquePas> libellesPas(const Cadre &c, RangeePasSuivie &rangee)
{
    const Rangee &r = c.d.rangees[rangeePas()];
    const EvenementsRangee ev = evenementsRangee(c, rangee);
    const auto suivant = [&ev](RangeePasSuivie::Iterateur i) {
        do
            ++i;
        while (i != ev.fin && !montreDansRangee(*i));
        return i;
    };
    const QFontMetricsF mesure(c.police());
    // The narrowest a label can be, a digit: packed steps (a fast run seen
    // from afar) are passed over without making their texts.
    const double chiffre = mesure.horizontalAdvance(QLatin1Char('0'));
    // The least room to the next event that a label needs.
    const double minimum = chiffre + 2 + ecartNumeros + boiteLibellePas(0, 0, r).left();
    std::vector<MarquePas> marques;
    double xLibre = -1e9;
    RangeePasSuivie::Iterateur e = ev.debut;
    if (e != ev.fin && !montreDansRangee(*e))
        e = suivant(e);
    while (e != ev.fin) {
        const RangeePasSuivie::Iterateur apres = suivant(e);
        const double x = c.xDeNs(e->instantNs);
        const double xApres = apres != ev.fin ? c.xDeNs(apres->instantNs) : c.droite();
        if (apres != ev.fin && xApres - x < minimum) {
            // No room here, nor at any event before the last closer than
            // that: each has its next as close.
            const RangeePasSuivie::Iterateur loin = premierApres(
                apres, ev.fin,
                [&c, borne = x + minimum](const EvenementPas &x) { return c.xDeNs(x.instantNs) < borne; });
            RangeePasSuivie::Iterateur dernierProche = std::prev(loin);
            while (dernierProche != apres && !montreDansRangee(*dernierProche))
                --dernierProche;
            e = dernierProche;
            continue;
        }
        const double place = xApres - ecartNumeros - boiteLibellePas(x, 0, r).left();
        if (x >= xLibre && place >= chiffre + 2) {
            QStringList choix;
            if (e->estPas()) {
                const QString numero = e->numero ? QString::number(e->numero) : QStringLiteral("?");
                choix << QStringLiteral("%1 %2, %3")
                             .arg(numero, QString::fromUtf8(libelle(e->sens)), QString::fromUtf8(libelle(e->mode)))
                      << numero;
            } else {
                choix << QString::fromUtf8(libelle(e->genre));
            }
            for (const QString &texte : choix) {
                const double w = mesure.horizontalAdvance(texte);
                if (w + 2 > place)
                    continue;
                const QRectF boite = boiteLibellePas(x, w, r);
                marques.push_back(MarquePas{x, e->estPas(), boite, texte});
                xLibre = boite.right() + ecartNumeros;
                break;
            }
        }
        e = apres;
    }
    return marques;
}

RangeePasSuivie &rangeeDuCadre(const Cadre &c, RangeePasSuivie &seule)
{
    return c.textes ? c.textes->rangeePas : seule;
}

std::vector<MarquePas> marquesPas(const Cadre &c)
{
    RangeePasSuivie seule;
    RangeePasSuivie &rangee = rangeeDuCadre(c, seule);
    std::vector<MarquePas> marques = traitsPas(c, rangee);
    const std::vector<MarquePas> libelles = libellesPas(c, rangee);
    marques.insert(marques.end(), libelles.begin(), libelles.end());
    std::stable_sort(marques.begin(), marques.end(), [](const MarquePas &a, const MarquePas &b) { return a.x < b.x; });
    return marques;
}

// The ticks and diamonds (`traits`: in a tile, kept) and the words over
// them (`libelles`: at each frame).
void peindreRangeePas(QPainter &p, const Cadre &c, bool traits, bool libelles)
{
    const Rangee &r = c.d.rangees[rangeePas()];
    RangeePasSuivie seule;
    RangeePasSuivie &rangee = rangeeDuCadre(c, seule);
    p.save();
    p.setClipRect(QRectF(c.gauche, r.haut, c.largeur, r.hauteur), Qt::IntersectClip);
    if (traits) {
        const std::vector<MarquePas> marques = traitsPas(c, rangee);
        QVector<QLineF> lignes;
        lignes.reserve(qsizetype(marques.size()));
        for (const MarquePas &m : marques)
            if (m.pas)
                lignes << traitRangeePas(m.x, r);
        p.setPen(QPen(palette::trait, 1));
        p.drawLines(lignes);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::horsPas);
        for (const MarquePas &m : marques)
            if (!m.pas)
                p.drawPolygon(losangeHorsPas(m.x, r));
        p.setBrush(Qt::NoBrush);
    }
    if (libelles) {
        const QFont police = c.police();
        p.setFont(police);
        for (const MarquePas &m : libellesPas(c, rangee)) {
            p.setPen(m.pas ? palette::trait : palette::horsPas);
            if (c.textes)
                c.textes->textes.ecrire(p, police, m.boite, Qt::AlignLeft | Qt::AlignVCenter, m.texte);
            else
                p.drawText(m.boite, Qt::AlignLeft | Qt::AlignVCenter, m.texte);
        }
    }
    p.restore();
}

// Each late step: its tick and a flag on it, whether its number had the
// room or not.
void peindreRetards(QPainter &p, const Cadre &c)
{
    QVector<QLineF> traits;
    QVector<QPolygonF> drapeaux;
    double xPrecedent = -1e9;
    for (std::size_t i = c.i0; i < c.i1; ++i) {
        const PointChronogramme &q = c.h.points[i];
        if (!q.enRetard() || q.instantNs < c.debutNs)
            continue;
        const double x = c.xDeNs(q.instantNs);
        if (x - xPrecedent < ecartDrapeaux)
            continue;
        xPrecedent = x;
        traits << traitPas(x, c.d);
        drapeaux << drapeauRetard(x, c.d);
    }
    p.setPen(QPen(palette::retard, 1));
    p.drawLines(traits);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::retard);
    for (const QPolygonF &d : drapeaux)
        p.drawPolygon(d);
    p.setBrush(Qt::NoBrush);
}

// Every other row shaded, under the lost steps and the traces.
void peindreBandes(QPainter &p, const Cadre &c)
{
    for (std::size_t k = 0; k < c.d.rangees.size(); ++k) {
        const Rangee &r = c.d.rangees[k];
        if (k % 2)
            p.fillRect(QRectF(0, r.haut, c.taille.width(), r.hauteur), palette::bande);
    }
}

// Lost steps: a mark across the traces where each was found lost, and an
// arrowhead on the axis. Marks closer than `fusionPertes` merge into one
// band, so that a run losing a step every millisecond costs a few
// rectangles, not a line a pixel.
void peindrePertes(QPainter &p, const Cadre &c)
{
    const auto instant = [](std::int64_t t) { return t; };
    const std::size_t p0 = c.h.pertes.premierNonAvant(c.debutNs, instant);
    const std::size_t p1 = c.h.pertes.premierNonAvant(c.finNs + 1, instant);
    const double bas = c.d.basAxe();
    QVector<QLineF> pointes;
    double xPointe = -1e9;
    const auto marquer = [&](double de, double a) {
        // Opaque: blending costs at every pixel.
        p.fillRect(QRectF(de, c.d.yTraces, std::max(1.0, a - de + 1), c.d.hauteurTraces), palette::pertePale);
        for (double x = std::max(de, xPointe + ecartPointes); x <= a + 0.5; x += ecartPointes) {
            xPointe = x;
            pointes << QLineF(x - demiPointe, bas - hautPointe, x + demiPointe, bas - hautPointe)
                    << QLineF(x - demiPointe, bas - hautPointe, x, bas)
                    << QLineF(x + demiPointe, bas - hautPointe, x, bas);
        }
    };
    double de = 0, a = -1e9;
    for (std::size_t k = p0; k < p1; ++k) {
        const double x = std::floor(c.xDeNs(c.h.pertes[k]));
        if (x - a < fusionPertes) {
            a = x;
            continue;
        }
        if (a > -1e9)
            marquer(de, a);
        de = a = x;
    }
    if (a > -1e9)
        marquer(de, a);
    p.setPen(QPen(palette::perte, traitPerte));
    p.drawLines(pointes);
}

// The values a row's scale shows, when the row has the room for them.
std::vector<std::pair<int, QString>> valeursEchelle(const Trace &t, const Rangee &r)
{
    if (t.genre == Genre::Courant && r.hauteur >= hauteurMinEchelleCourant)
        return {{1, QStringLiteral("+1")}, {0, QStringLiteral("0")}, {-1, QStringLiteral("−1")}};
    if (t.genre == Genre::Cap && r.hauteur >= hauteurMinEchelleCap)
        return {{0, texteCap(0)}, {180, texteCap(180)}, {360, texteCap(360)}};
    return {};
}

// A row's label, and its scale when it has the room. A label too long to
// end before the scale goes on two lines.
void peindreEtiquette(QPainter &p, const Cadre &c, std::size_t k, const QString &etiquette)
{
    const Trace &t = traces[k];
    const Rangee &r = c.d.rangees[k];
    const std::vector<std::pair<int, QString>> echelle = valeursEchelle(t, r);
    QRectF boite = boiteEtiquette(r);
    int alignement = Qt::AlignLeft | Qt::AlignVCenter;
    if (!echelle.empty()) {
        const QFontMetricsF mesure(c.police());
        double largeurEchelle = 0;
        for (const auto &valeur : echelle)
            largeurEchelle = std::max(largeurEchelle, mesure.horizontalAdvance(valeur.second));
        const double libre = boiteEchelle(t.genre, 0).right() - largeurEchelle - ecartEchelle - boite.left();
        if (QFontMetricsF(c.police(true)).horizontalAdvance(etiquette) > libre) {
            boite.setWidth(libre);
            alignement |= Qt::TextWordWrap;
        }
    }
    if (c.etiquettes) {
        p.setPen(palette::trait);
        p.setFont(c.police(true));
        p.drawText(boite, alignement, etiquette);
    }
    p.setFont(c.police());
    if (c.colonnes && t.genre == Genre::Cap && !echelle.empty()) {
        p.setPen(palette::grille);
        for (int v : {0, 90, 180, 270, 360})
            p.drawLine(QPointF(c.gauche, yDe(t, v, r)), QPointF(c.droite(), yDe(t, v, r)));
        p.setPen(palette::trait);
    }
    if (!c.etiquettes)
        return;
    p.setPen(palette::trait);
    for (const auto &[v, texte] : echelle)
        p.drawText(boiteEchelle(t.genre, yDe(t, v, r)), Qt::AlignRight | Qt::AlignVCenter, texte);
}

// A trace that steps at the writes: a line D0-D3, a coil's current or the
// field's bearing.
void peindreTraceEtagee(QPainter &p, const Cadre &c, std::size_t k)
{
    const Trace &t = traces[k];
    const Rangee &r = c.d.rangees[k];
    if (c.n == 0 || c.xFinDonnees <= 0)
        return;
    p.save();
    p.setClipRect(QRectF(c.gauche, r.haut, c.largeur, r.hauteur), Qt::IntersectClip);
    const PointChronogramme &premier = c.h.points[c.i0];
    const double xDebut = c.gauche + std::max(0.0, c.vue.xDe(millisecondesDepuis(premier.instantNs, c.origine)));
    TraceEtagee trace(c.gauche, c.largeur, xDebut, yDe(t, valeurTrace(t, premier), r));
    // The height of each value of D3..D0 on this trace.
    double yValeur[16];
    for (int v = 0; v < 16; ++v) {
        PointChronogramme q;
        q.octet = std::uint8_t(v);
        yValeur[v] = yDe(t, valeurTrace(t, q), r);
    }
    for (std::size_t colonne = 0; colonne < c.resume.size(); ++colonne) {
        const ResumeColonne &rc = c.resume[colonne];
        if (rc.n == 0)
            continue;
        double bas, haut;
        if (t.genre == Genre::Cap) {
            bas = yDe(t, rc.ecritures.champMin, r);
            haut = yDe(t, rc.ecritures.champMax, r);
        } else {
            bas = std::numeric_limits<double>::infinity();
            haut = -bas;
            for (int v = 0; v < 16; ++v) {
                if (rc.ecritures.valeurs & (1u << v)) {
                    bas = std::min(bas, yValeur[v]);
                    haut = std::max(haut, yValeur[v]);
                }
            }
        }
        trace.colonne(colonne, rc.n, bas, haut, yDe(t, valeurTrace(t, c.h.points[rc.derniere]), r));
    }
    const QColor couleur = t.genre == Genre::Logique   ? palette::logique
                           : t.genre == Genre::Courant ? palette::courant
                                                       : palette::champ;
    trace.tracer(p, couleur, c.gauche + c.xFinDonnees);
    p.restore();
}

// A trace the model gives between the writes: a value at each write and at
// each sample, joined. The needle's bearing, broken where it crosses north;
// a coil's current, which rises and falls as a curve between the levels.
struct Courbe
{
    std::function<double(std::size_t)> ecriture;                          // at the write's instant
    std::function<double(std::size_t)> echantillon;                       // at the sample's
    std::function<double(std::size_t, std::size_t)> resumeMin, resumeMax; // over writes [i, e)
    bool nord = false;                                                    // a bearing: broken across north
};

Courbe courbeDe(const Cadre &c, const Trace &t)
{
    if (t.genre == Genre::Cap)
        return {[&c](std::size_t i) { return double(c.h.points[i].aiguille); },
                [&c](std::size_t a) { return double(c.h.aiguille[a].angle); },
                [&c](std::size_t i, std::size_t e) { return double(c.h.resume(i, e).aiguilleMin); },
                [&c](std::size_t i, std::size_t e) { return double(c.h.resume(i, e).aiguilleMax); }, true};
    const bool premiere = t.ligne == 1;
    // A write keeps the currents reached by the end of its hold: at its own
    // instant the coil still carries what the write before left.
    const auto ecriture = [&c, premiere](std::size_t i) {
        const PointChronogramme &q = c.h.points[i > 0 ? i - 1 : 0];
        return premiere ? q.courant1() : q.courant2();
    };
    // The current cannot jump (a first-order rise): writes within half a
    // pixel of a vertex add nothing to see, whatever they asked.
    const auto rien = [](std::size_t, std::size_t) { return 0.0; };
    return {
        ecriture,
        [&c, premiere](std::size_t a) { return premiere ? c.h.aiguille[a].courant1() : c.h.aiguille[a].courant2(); },
        rien, rien, false};
}

void peindreCourbe(QPainter &p, const Cadre &c, std::size_t k)
{
    const Trace &t = traces[k];
    const Rangee &r = c.d.rangees[k];
    if (c.xFinDonnees <= 0 || c.n == 0)
        return;
    const Courbe courbe = courbeDe(c, t);
    p.save();
    p.setClipRect(QRectF(c.gauche, r.haut, c.largeur, r.hauteur), Qt::IntersectClip);
    p.setPen(QPen(courbe.nord ? palette::aiguilleNord : palette::courant, 1));
    const auto instant = [](const EchantillonAiguille &s) { return s.instantNs; };
    const std::size_t a0 = c.h.aiguille.premierNonAvant(c.debutNs, instant);
    const std::size_t a1 = c.h.aiguille.premierNonAvant(c.finNs + 1, instant);
    QPolygonF ligne;
    double precedent = std::numeric_limits<double>::quiet_NaN();
    const auto ajouter = [&](double x, double valeur) {
        if (courbe.nord && !std::isnan(precedent) && std::abs(valeur - precedent) > 180.0) {
            tracerPolyligneMorceaux(p, ligne);
            ligne.clear();
        }
        // One vertex a half pixel is enough.
        if (!ligne.isEmpty() && std::abs(ligne.last().x() - x) < 0.5
            && (courbe.nord ? std::abs(valeur - precedent) < 2.0
                            : std::abs(yDe(t, valeur, r) - yDe(t, precedent, r)) < 0.5))
            return;
        ligne << QPointF(x, yDe(t, valeur, r));
        precedent = valeur;
    };
    const std::int64_t depart = std::max(c.debutNs, c.h.debutNs);
    if (courbe.nord || c.avantTout) {
        ajouter(c.gauche + std::max(0.0, c.vue.xDe(millisecondesDepuis(depart, c.origine))),
                courbe.nord ? double(c.h.aiguilleA(depart)) : courbe.ecriture(c.i0));
    } else if (a0 > 0 && c.h.aiguille[a0 - 1].instantNs >= c.h.points[c.i0].instantNs) {
        // A current's curve from its last vertex before the left edge, off
        // the canvas: a tile then draws the very segment the whole picture does.
        ajouter(c.xDeNs(c.h.aiguille[a0 - 1].instantNs), courbe.echantillon(a0 - 1));
    } else {
        ajouter(c.xDeNs(c.h.points[c.i0].instantNs), courbe.ecriture(c.i0));
    }
    std::size_t i = c.avantTout ? 0 : c.i0 + 1;
    const std::size_t finEcritures = std::min(c.i1, c.n);
    std::size_t unParUn = i; // the writes before it are taken one by one
    for (std::size_t a = a0; a < a1 || i < finEcritures;) {
        if (c.arreter(a - a0 + i, a1 - a0 + c.i1))
            break;
        const bool prendreEcriture = i < finEcritures
                                     && (a >= a1 || c.h.points[i].instantNs <= c.h.aiguille[a].instantNs);
        if (!prendreEcriture) {
            ajouter(c.xDeNs(c.h.aiguille[a].instantNs), courbe.echantillon(a));
            ++a;
            continue;
        }
        if (i >= unParUn && !ligne.isEmpty()) {
            // The writes before the next sample within half a pixel of the
            // last vertex: when the needle stays within 2 degrees of it
            // there (a current always does, see courbeDe), none would add a
            // vertex, and they are passed over at once.
            const std::size_t avantEchantillon
                = a < a1 ? std::min(finEcritures,
                                    c.h.points.premierNonAvant(c.h.aiguille[a].instantNs + 1,
                                                               [](const PointChronogramme &q) { return q.instantNs; }))
                         : finEcritures;
            const double xSommet = ligne.last().x();
            const std::size_t e = finDuPrefixe(i, avantEchantillon, [&](std::size_t k) {
                return std::abs(xSommet - c.xDeNs(c.h.points[k].instantNs)) < 0.5;
            });
            if (e > i) {
                if (!courbe.nord
                    || (std::abs(courbe.resumeMin(i, e) - precedent) < 2.0
                        && std::abs(courbe.resumeMax(i, e) - precedent) < 2.0)) {
                    i = e;
                    continue;
                }
                unParUn = e;
            }
        }
        ajouter(c.xDeNs(c.h.points[i].instantNs), courbe.ecriture(i));
        ++i;
    }
    // A current's curve on to its first vertex past the right edge, as at the left.
    const bool echantillonApres = a1 < c.h.aiguille.taille();
    const bool ecritureApres = c.i1 < c.n;
    if (!courbe.nord && (echantillonApres || ecritureApres)) {
        if (echantillonApres && (!ecritureApres || c.h.aiguille[a1].instantNs < c.h.points[c.i1].instantNs))
            ajouter(c.xDeNs(c.h.aiguille[a1].instantNs), courbe.echantillon(a1));
        else
            ajouter(c.xDeNs(c.h.points[c.i1].instantNs), courbe.ecriture(c.i1));
    } else {
        ajouter(c.gauche + c.xFinDonnees, precedent);
    }
    tracerPolyligneMorceaux(p, ligne);
    p.restore();
}

// Writes missed: nothing is known of the lines between the two writes read
// round them, so a hatched band hides the traces there instead of a level
// held, from the column after the first write to the column of the second.
// Its label says how many; the count alone where the band is too narrow.
void peindreLacunes(QPainter &p, const Cadre &c)
{
    const auto fin = [](const LacuneChronogramme &l) { return l.finNs; };
    const std::size_t g0 = c.h.lacunes.premierNonAvant(c.debutNs + 1, fin);
    struct Bande
    {
        double de, a;
        std::uint64_t manquees;
    };
    std::vector<Bande> bandes;
    const double droite = c.gauche + std::max(0.0, c.xFinDonnees);
    for (std::size_t g = g0; g < c.h.lacunes.taille() && c.h.lacunes[g].debutNs <= c.finNs; ++g) {
        const LacuneChronogramme &l = c.h.lacunes[g];
        const double de = std::max(c.gauche, std::floor(c.xDeNs(l.debutNs)) + 1);
        const double a = std::max(de + 1, std::min(droite, std::floor(c.xDeNs(l.finNs))));
        if (!bandes.empty() && de - bandes.back().a < fusionLacunes) {
            bandes.back().a = std::max(bandes.back().a, a);
            bandes.back().manquees += l.manquees;
        } else {
            bandes.push_back({de, a, l.manquees});
        }
    }
    if (bandes.empty())
        return;
    const Disposition &d = c.d;
    p.save();
    p.setClipRect(QRectF(c.gauche, d.yTraces, c.largeur, d.hauteurTraces), Qt::IntersectClip);
    p.setFont(c.police());
    const QFontMetricsF mesure(c.police());
    double xLibre = -1e9;
    for (const Bande &b : bandes) {
        const QRectF zone(b.de, d.yTraces, b.a - b.de, d.hauteurTraces);
        p.fillRect(zone, palette::lacuneFond);
        p.save();
        p.setClipRect(zone, Qt::IntersectClip);
        p.setPen(QPen(palette::lacune, 1));
        // Lines up to the right, on a grid of the canvas so that the
        // hatching does not crawl as the bands grow.
        QVector<QLineF> hachures;
        const double h = d.hauteurTraces;
        for (double u = std::floor((b.de - h) / ecartHachures) * ecartHachures; u <= b.a; u += ecartHachures)
            hachures << QLineF(u, d.basTraces(), u + h, d.yTraces);
        p.drawLines(hachures);
        p.restore();

        QString texte = QString::fromStdString(texteLacune(b.manquees));
        if (mesure.horizontalAdvance(texte) + 2 * margeLacune > b.a - b.de)
            texte = QString::number(b.manquees);
        const QRectF boite = boiteLacune((b.de + b.a) / 2, mesure.horizontalAdvance(texte), d);
        if (boite.left() < xLibre)
            continue;
        xLibre = boite.right() + ecartNumeros;
        p.fillRect(boite, palette::lacuneFond);
        p.setPen(palette::trait);
        p.drawText(boite, Qt::AlignCenter, texte);
    }
    p.restore();
}

void peindreCurseur(QPainter &p, const Cadre &c, double curseurMs)
{
    const double x = c.gauche + c.vue.xDe(curseurMs);
    if (x >= c.gauche && x <= c.droite()) {
        p.setPen(QPen(palette::noir, 1));
        p.drawLine(QPointF(x, c.d.yAxe), QPointF(x, c.d.basTraces()));
    }
}

} // namespace

QStringList etiquettesTraces(bool aiguilleSimulee)
{
    return {QStringLiteral("D0 — RELAIS 1"),
            QStringLiteral("D1 — BOBINE 1"),
            QStringLiteral("D2 — BOBINE 2"),
            QStringLiteral("D3 — RELAIS 2"),
            aiguilleSimulee ? QStringLiteral("courant simulé BOBINE 1") : QStringLiteral("courant BOBINE 1"),
            aiguilleSimulee ? QStringLiteral("courant simulé BOBINE 2") : QStringLiteral("courant BOBINE 2"),
            QStringLiteral("champ (°)"),
            aiguilleSimulee ? QStringLiteral("aiguille simulée (°)") : QStringLiteral("aiguille (°)")};
}

namespace {

// The parts `c` asks for, in the order of the whole picture.
void peindreParties(QPainter &p, Cadre &c, const OptionsPeinture &options)
{
    p.fillRect(QRectF(QPointF(0, 0), c.taille), palette::fondTraces);
    if (c.etiquettes) {
        peindreEntete(p, c, options.entete);
        peindreTitres(p, c);
    }
    if (c.colonnes) {
        peindreAxeEtGrille(p, c);
        if (!c.tuile)
            peindreNumerosPas(p, c);
        peindreRetards(p, c);
    }
    peindreBandes(p, c);
    if (c.colonnes)
        peindrePertes(p, c);
    const QStringList etiquettes = etiquettesTraces(options.aiguilleSimulee);
    const bool resumee = !c.colonnes || resumerColonnes(c);
    int etiquette = 0;
    for (std::size_t k = 0; resumee && k < traces.size(); ++k) {
        if (options.avancement) {
            if (options.avancement->annule())
                break;
            c.avancement = options.avancement->partie(double(k) / double(traces.size()),
                                                      double(k + 1) / double(traces.size()));
        }
        if (traces[k].genre == Genre::Pas) {
            peindreEtiquette(p, c, k, QStringLiteral("pas"));
            continue; // over the lost steps' bands, below
        }
        peindreEtiquette(p, c, k, etiquettes.at(etiquette++));
        if (!c.colonnes)
            continue;
        if (c.aiguille(traces[k]) || traces[k].genre == Genre::Courant)
            peindreCourbe(p, c, k);
        else
            peindreTraceEtagee(p, c, k);
    }
    // Over the lost steps' bands; a tile's words go over the tiles.
    if (resumee && c.colonnes)
        peindreRangeePas(p, c, true, !c.tuile);
}

// What goes over the traces: the gaps, the cursor and the label column's edge.
void peindreSurLesTraces(QPainter &p, const Cadre &c, const OptionsPeinture &options)
{
    peindreLacunes(p, c);
    if (options.curseurMs)
        peindreCurseur(p, c, *options.curseurMs);
    p.setPen(palette::trait);
    p.drawLine(QPointF(c.gauche, c.d.yAxe), QPointF(c.gauche, c.d.basTraces()));
}

} // namespace

std::vector<MarquePas> marquesPas(const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                                  const OptionsPeinture &options)
{
    return marquesPas(Cadre(taille, h, vue, options));
}

void peindreChronogramme(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                         const OptionsPeinture &options)
{
    p.save();
    Cadre c(taille, h, vue, options);
    peindreParties(p, c, options);
    peindreSurLesTraces(p, c, options);
    p.restore();
}

void peindreColonneEtiquettes(QPainter &p, const QSizeF &taille, const OptionsPeinture &options)
{
    p.save();
    p.setClipRect(QRectF(0, 0, largeurEtiquettes, taille.height()));
    const HistoriqueChronogramme vide(CapacitesHistorique{1, 1, 1, 1, 1});
    Cadre c(taille, vide, VueTemps{}, options);
    c.colonnes = false;
    peindreParties(p, c, options);
    p.restore();
}

void peindreTuile(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                  const OptionsPeinture &options, TextesChronogramme *textes)
{
    p.save();
    p.setClipRect(QRectF(largeurEtiquettes, 0, taille.width() - largeurEtiquettes, taille.height()), Qt::IntersectClip);
    Cadre c(taille, h, vue, options);
    c.etiquettes = false;
    c.tuile = true;
    c.textes = textes;
    peindreParties(p, c, options);
    p.restore();
}

void peindreSurTuiles(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                      const OptionsPeinture &options, TextesChronogramme &textes)
{
    p.save();
    Cadre c(taille, h, vue, options);
    c.textes = &textes;
    p.setClipRect(QRectF(c.gauche, 0, c.largeur, taille.height()));
    peindreNumerosPas(p, c);
    peindreRangeePas(p, c, false, true);
    p.setClipping(false);
    peindreSurLesTraces(p, c, options);
    p.restore();
}

} // namespace moteur
