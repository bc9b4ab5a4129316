#include "fenetres/chronogramme/peinture.h"

#include "modele/modele_banc.h"
#include "fenetres/commun.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace moteur {

namespace {

const QColor FOND(255, 255, 255);
const QColor BANDE(244, 244, 240);
const QColor TRAIT(60, 60, 60);
const QColor GRILLE(225, 225, 225);
const QColor LOGIQUE(0, 120, 60);
const QColor COURANT(200, 0, 0); // as the bench view
const QColor CHAMP(40, 90, 200); // as the bench view
const QColor AIGUILLE(215, 30, 30);
const QColor PERTE(230, 110, 0);

constexpr double HAUT_ENTETE = 20;
constexpr double HAUT_PAS = 14;
constexpr double HAUT_AXE = 24;

enum class Genre { Logique, Courant, Cap };

struct Trace
{
    Genre genre;
    int ligne;     // D0-D3, or the coil
    double poids;  // share of the height
};

const Trace TRACES[8] = {{Genre::Logique, 0, 1.0}, {Genre::Logique, 1, 1.0}, {Genre::Logique, 2, 1.0},
                         {Genre::Logique, 3, 1.0}, {Genre::Courant, 1, 1.5}, {Genre::Courant, 2, 1.5},
                         {Genre::Cap, 0, 2.2},     {Genre::Cap, 1, 2.2}};

QFont policeChrono(bool gras = false)
{
    return police(QStringLiteral("MS Sans Serif"), 8.25, gras);
}

void tracerPolyligneMorceaux(QPainter &p, const QPolygonF &points);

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
    }
    return 0;
}

// Value to height within a row of [haut, haut + hauteur].
double yDe(const Trace &t, double v, double haut, double hauteur)
{
    const double marge = std::min(6.0, hauteur * 0.15);
    const double h = hauteur - 2 * marge;
    switch (t.genre) {
    case Genre::Logique:
        return haut + marge + (1 - v) * h;
    case Genre::Courant:
        return haut + marge + (1 - v) / 2 * h;
    case Genre::Cap:
        return haut + marge + v / 360.0 * h;
    }
    return haut;
}

QString texteCap(double degres)
{
    return QStringLiteral("%1°").arg(QString::number(degres, 'f', 0));
}

} // namespace

QStringList etiquettesTraces(bool aiguilleSimulee)
{
    return {QStringLiteral("D0 — RELAIS 1"),
            QStringLiteral("D1 — BOBINE 1"),
            QStringLiteral("D2 — BOBINE 2"),
            QStringLiteral("D3 — RELAIS 2"),
            QStringLiteral("courant BOBINE 1"),
            QStringLiteral("courant BOBINE 2"),
            QStringLiteral("champ (°)"),
            aiguilleSimulee ? QStringLiteral("aiguille simulée (°)") : QStringLiteral("aiguille (°)")};
}

void peindreChronogramme(QPainter &p, const QSizeF &taille, const HistoriqueChronogramme &h, const VueTemps &vue,
                         const OptionsPeinture &options)
{
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), taille), FOND);
    const double gauche = LARGEUR_ETIQUETTES;
    const double largeur = std::max(1.0, taille.width() - gauche);
    double y = 0;
    p.setFont(policeChrono(true));
    p.setPen(TRAIT);
    if (!options.entete.isEmpty()) {
        p.drawText(QRectF(6, 0, taille.width() - 12, HAUT_ENTETE), Qt::AlignLeft | Qt::AlignVCenter, options.entete);
        y += HAUT_ENTETE;
    }
    const double yPas = y;
    const double yAxe = yPas + HAUT_PAS;
    const double yTraces = yAxe + HAUT_AXE;
    const double hauteurTraces = std::max(8 * 12.0, taille.height() - yTraces - 2);
    double poidsTotal = 0;
    for (const Trace &t : TRACES)
        poidsTotal += t.poids;

    const double finMs = vue.finMs(largeur);
    const std::int64_t origine = options.origineNs;
    const auto nsDe = [origine](double ms) {
        const double ns = ms * 1e6 + double(origine);
        if (ns <= double(std::numeric_limits<std::int64_t>::min()))
            return std::numeric_limits<std::int64_t>::min();
        if (ns >= double(std::numeric_limits<std::int64_t>::max()))
            return std::numeric_limits<std::int64_t>::max();
        return std::int64_t(ns);
    };
    const std::int64_t debutNs = nsDe(vue.debutMs);
    const std::int64_t finNs = nsDe(finMs);
    const double xFinDonnees = std::min(largeur, vue.xDe(millisecondesDepuis(h.finNs, origine)));
    const auto xDeNs = [&](std::int64_t ns) { return gauche + vue.xDe(millisecondesDepuis(ns, origine)); };

    // Grid and axis.
    const std::vector<Graduation> graduations = moteur::graduations(vue, largeur, 70);
    p.setFont(policeChrono());
    for (const Graduation &g : graduations) {
        const double x = gauche + vue.xDe(g.tempsMs);
        if (g.majeure) {
            p.setPen(GRILLE);
            p.drawLine(QPointF(x, yTraces), QPointF(x, yTraces + hauteurTraces));
            p.setPen(TRAIT);
            p.drawLine(QPointF(x, yAxe + HAUT_AXE - 8), QPointF(x, yAxe + HAUT_AXE));
            const QRectF zone(x - 40, yAxe, 80, HAUT_AXE - 8);
            // A label cut by the right edge is left out.
            if (zone.center().x() + QFontMetricsF(p.font()).horizontalAdvance(QString::fromStdString(g.texte)) / 2 <= gauche + largeur)
                p.drawText(zone, Qt::AlignCenter, QString::fromStdString(g.texte));
        } else {
            p.setPen(TRAIT);
            p.drawLine(QPointF(x, yAxe + HAUT_AXE - 4), QPointF(x, yAxe + HAUT_AXE));
        }
    }
    p.setPen(TRAIT);
    p.drawLine(QPointF(gauche, yAxe + HAUT_AXE), QPointF(gauche + largeur, yAxe + HAUT_AXE));
    p.drawText(QRectF(4, yAxe, gauche - 8, HAUT_AXE - 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("temps (ms)"));
    p.drawText(QRectF(4, yPas, gauche - 8, HAUT_PAS), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("pas"));

    // The writes in view: from the one in effect at the left edge.
    const std::size_t n = h.points.taille();
    std::size_t i0 = h.indiceA(debutNs);
    const bool avantTout = i0 >= n;
    if (avantTout)
        i0 = 0;
    const std::size_t i1 = h.points.premierNonAvant(finNs + 1, [](const PointChronogramme &q) { return q.instantNs; });

    // Step numbers, where there is room for them.
    {
        const QFontMetricsF mesure(policeChrono());
        double xLibre = -1e9;
        for (std::size_t i = i0; i < i1; ++i) {
            const PointChronogramme &q = h.points[i];
            if (q.pas == 0 || q.instantNs < debutNs)
                continue;
            const double x = xDeNs(q.instantNs);
            if (x < xLibre)
                continue;
            const QString texte = QString::number(q.pas);
            const double w = mesure.horizontalAdvance(texte);
            p.drawText(QRectF(x + 1, yPas, w + 2, HAUT_PAS), Qt::AlignLeft | Qt::AlignVCenter, texte);
            p.drawLine(QPointF(x, yPas + 3), QPointF(x, yPas + HAUT_PAS));
            xLibre = x + w + 6;
        }
    }

    // Every other row shaded, under the lost steps and the traces.
    {
        double y = yTraces;
        for (int k = 0; k < 8; ++k) {
            const double hauteur = hauteurTraces * TRACES[k].poids / poidsTotal;
            if (k % 2)
                p.fillRect(QRectF(0, y, taille.width(), hauteur), BANDE);
            y += hauteur;
        }
    }

    // Lost steps: a mark across the traces where each was found lost. Marks
    // closer than 3 pixels merge into one band, so that a run losing a step
    // every millisecond costs a few rectangles, not a line a pixel.
    {
        const std::size_t p0 = h.pertes.premierNonAvant(debutNs, [](std::int64_t t) { return t; });
        const std::size_t p1 = h.pertes.premierNonAvant(finNs + 1, [](std::int64_t t) { return t; });
        const QColor pale(245, 190, 140); // opaque: blending costs at every pixel
        const double bas = yAxe + HAUT_AXE;
        QVector<QLineF> pointes;
        double xPointe = -1e9;
        const auto marquer = [&](double de, double a) {
            p.fillRect(QRectF(de, yTraces, std::max(1.0, a - de + 1), hauteurTraces), pale);
            for (double x = std::max(de, xPointe + 10); x <= a + 0.5; x += 10) {
                xPointe = x;
                pointes << QLineF(x - 3, bas - 7, x + 3, bas - 7) << QLineF(x - 3, bas - 7, x, bas)
                        << QLineF(x + 3, bas - 7, x, bas);
            }
        };
        double de = 0, a = -1e9;
        for (std::size_t k = p0; k < p1; ++k) {
            const double x = std::floor(xDeNs(h.pertes[k]));
            if (x - a < 3.0) {
                a = x;
                continue;
            }
            if (a > -1e9)
                marquer(de, a);
            de = a = x;
        }
        if (a > -1e9)
            marquer(de, a);
        p.setPen(QPen(PERTE, 2));
        p.drawLines(pointes);
    }

    // The writes after the one in effect at the left edge, by column.
    std::vector<ResumeColonne> resume(nombreColonnes(largeur));
    const auto colonneDuPoint = [&](std::size_t k) {
        return colonneDe(xDeNs(h.points[k].instantNs), gauche, resume.size());
    };
    for (std::size_t i = i0 + 1; i < i1;) {
        const std::size_t c = colonneDuPoint(i);
        const std::size_t j = finDuPrefixe(i + 1, i1, [&](std::size_t k) { return colonneDuPoint(k) == c; });
        ResumeColonne &r = resume[c];
        r.n = int(j - i);
        r.ecritures = h.resume(i, j);
        r.derniere = j - 1;
        i = j;
    }

    const QStringList etiquettes = etiquettesTraces(options.aiguilleSimulee);
    double haut = yTraces;
    for (int k = 0; k < 8; ++k) {
        const Trace &t = TRACES[k];
        const double hauteur = hauteurTraces * t.poids / poidsTotal;
        p.setPen(TRAIT);
        p.setFont(policeChrono(true));
        p.drawText(QRectF(4, haut, gauche - 8, hauteur), Qt::AlignLeft | Qt::AlignVCenter, etiquettes.at(k));
        p.setFont(policeChrono());
        // The scale of the row.
        // The scale, when the row has room for it.
        if (t.genre == Genre::Courant && hauteur >= 40) {
            for (int v : {1, 0, -1})
                p.drawText(QRectF(gauche - 28, yDe(t, v, haut, hauteur) - 7, 24, 14), Qt::AlignRight | Qt::AlignVCenter,
                           v > 0 ? QStringLiteral("+1") : v < 0 ? QStringLiteral("−1") : QStringLiteral("0"));
        } else if (t.genre == Genre::Cap && hauteur >= 50) {
            p.setPen(GRILLE);
            for (int v : {0, 90, 180, 270, 360})
                p.drawLine(QPointF(gauche, yDe(t, v, haut, hauteur)), QPointF(gauche + largeur, yDe(t, v, haut, hauteur)));
            p.setPen(TRAIT);
            for (int v : {0, 180, 360})
                p.drawText(QRectF(gauche - 34, yDe(t, v, haut, hauteur) - 7, 30, 14), Qt::AlignRight | Qt::AlignVCenter,
                           texteCap(v));
        }
        p.save();
        p.setClipRect(QRectF(gauche, haut, largeur, hauteur));
        if (n > 0 && xFinDonnees > 0 && !(t.genre == Genre::Cap && t.ligne == 1)) {
            const double xDebut = gauche + std::max(0.0, vue.xDe(millisecondesDepuis(h.points[i0].instantNs, origine)));
            TraceEtagee trace(gauche, largeur, xDebut, yDe(t, valeurTrace(t, h.points[i0]), haut, hauteur));
            // The height of each value of D3..D0 on this trace.
            double yValeur[16];
            for (int v = 0; v < 16; ++v) {
                PointChronogramme q;
                q.octet = std::uint8_t(v);
                yValeur[v] = yDe(t, valeurTrace(t, q), haut, hauteur);
            }
            for (std::size_t c = 0; c < resume.size(); ++c) {
                const ResumeColonne &r = resume[c];
                if (r.n == 0)
                    continue;
                double bas, hautColonne;
                if (t.genre == Genre::Cap) {
                    bas = yDe(t, r.ecritures.champMin, haut, hauteur);
                    hautColonne = yDe(t, r.ecritures.champMax, haut, hauteur);
                } else {
                    bas = std::numeric_limits<double>::infinity();
                    hautColonne = -bas;
                    for (int v = 0; v < 16; ++v) {
                        if (r.ecritures.valeurs & (1u << v)) {
                            bas = std::min(bas, yValeur[v]);
                            hautColonne = std::max(hautColonne, yValeur[v]);
                        }
                    }
                }
                trace.colonne(c, r.n, bas, hautColonne, yDe(t, valeurTrace(t, h.points[r.derniere]), haut, hauteur));
            }
            trace.tracer(p, t.genre == Genre::Logique ? LOGIQUE : t.genre == Genre::Courant ? COURANT : CHAMP,
                         gauche + xFinDonnees);
        }
        if (t.genre == Genre::Cap && t.ligne == 1 && xFinDonnees > 0) {
            // The needle: its samples and its bearing at each write, joined,
            // broken where it crosses north.
            p.setPen(QPen(AIGUILLE, 1));
            const std::size_t a0 = h.aiguille.premierNonAvant(debutNs, [](const EchantillonAiguille &s) { return s.instantNs; });
            const std::size_t a1 = h.aiguille.premierNonAvant(finNs + 1, [](const EchantillonAiguille &s) { return s.instantNs; });
            QPolygonF ligne;
            double precedent = std::numeric_limits<double>::quiet_NaN();
            const auto ajouter = [&](double x, double angle) {
                if (!std::isnan(precedent) && std::abs(angle - precedent) > 180.0) {
                    tracerPolyligneMorceaux(p, ligne);
                    ligne.clear();
                }
                // One vertex a half pixel is enough.
                if (!ligne.isEmpty() && std::abs(ligne.last().x() - x) < 0.5 && std::abs(angle - precedent) < 2.0)
                    return;
                ligne << QPointF(x, yDe(t, angle, haut, hauteur));
                precedent = angle;
            };
            ajouter(gauche + std::max(0.0, vue.xDe(millisecondesDepuis(std::max(debutNs, h.debutNs), origine))),
                    h.aiguilleA(std::max(debutNs, h.debutNs)));
            std::size_t i = avantTout ? 0 : i0 + 1;
            const std::size_t finEcritures = std::min(i1, n);
            std::size_t unParUn = i; // the writes before it are taken one by one
            for (std::size_t a = a0; a < a1 || i < finEcritures; ) {
                const bool prendreEcriture
                    = i < finEcritures && (a >= a1 || h.points[i].instantNs <= h.aiguille[a].instantNs);
                if (!prendreEcriture) {
                    ajouter(xDeNs(h.aiguille[a].instantNs), h.aiguille[a].angle);
                    ++a;
                    continue;
                }
                if (i >= unParUn && !ligne.isEmpty()) {
                    // The writes before the next sample within half a pixel
                    // of the last vertex: when the needle stays within 2° of
                    // it there, none would add a vertex, and they are passed
                    // over at once.
                    const std::size_t avantEchantillon
                        = a < a1 ? std::min(finEcritures, h.points.premierNonAvant(h.aiguille[a].instantNs + 1,
                                                                                   [](const PointChronogramme &q) {
                                                                                       return q.instantNs;
                                                                                   }))
                                 : finEcritures;
                    const double xSommet = ligne.last().x();
                    const std::size_t e = finDuPrefixe(i, avantEchantillon, [&](std::size_t k) {
                        return std::abs(xSommet - xDeNs(h.points[k].instantNs)) < 0.5;
                    });
                    if (e > i) {
                        const ResumePoints r = h.resume(i, e);
                        if (std::abs(double(r.aiguilleMin) - precedent) < 2.0
                            && std::abs(double(r.aiguilleMax) - precedent) < 2.0) {
                            i = e;
                            continue;
                        }
                        unParUn = e;
                    }
                }
                ajouter(xDeNs(h.points[i].instantNs), h.points[i].aiguille);
                ++i;
            }
            ajouter(gauche + xFinDonnees, precedent);
            tracerPolyligneMorceaux(p, ligne);
        }
        p.restore();
        haut += hauteur;
    }

    // The cursor.
    if (options.curseurMs) {
        const double x = gauche + vue.xDe(*options.curseurMs);
        if (x >= gauche && x <= gauche + largeur) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(x, yAxe), QPointF(x, yTraces + hauteurTraces));
        }
    }
    p.setPen(TRAIT);
    p.drawLine(QPointF(gauche, yAxe), QPointF(gauche, yTraces + hauteurTraces));
    p.restore();
}

QString texteCurseur(const HistoriqueChronogramme &h, double tempsMs, bool aiguilleSimulee, std::int64_t origineNs)
{
    const std::int64_t ns = instantDe(tempsMs, origineNs);
    const QString temps = QStringLiteral("t = %1 ms").arg(QString::number(tempsMs, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')));
    const std::size_t i = h.indiceA(ns);
    if (i >= h.points.taille() || ns > h.finNs)
        return temps + QStringLiteral(" · hors de l'enregistrement");
    const PointChronogramme &p = h.points[i];
    const CircuitBanc c = CircuitBanc::depuisOctet(p.octet);
    const auto courant = [](int v) {
        return v > 0 ? QStringLiteral("+1") : v < 0 ? QStringLiteral("−1") : QStringLiteral("0");
    };
    const QString hex = QStringLiteral("%1").arg(p.octet, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1 · octet 0x%2 (D3..D0 = %3) · bobine 1 : %4 · bobine 2 : %5 · champ : %6 · %7 : %8")
        .arg(temps, hex)
        .arg(p.octet & 0x0F, 4, 2, QLatin1Char('0'))
        .arg(courant(c.courant1), courant(c.courant2), texteCap(p.champ),
             aiguilleSimulee ? QStringLiteral("aiguille simulée") : QStringLiteral("aiguille"),
             texteCap(h.aiguilleA(ns)));
}

} // namespace moteur
