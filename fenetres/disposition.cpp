#include "fenetres/disposition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace moteur {

namespace {

// The size `fenetre` takes in `dispo`: as asked, or shrunk to fit, never
// below its minimum; none when even that does not fit.
std::optional<QSize> tailleDans(const FenetreAPlacer &fenetre, const QSize &dispo)
{
    const QSize &v = fenetre.voulue;
    if (v.isEmpty() || dispo.isEmpty())
        return std::nullopt;
    QSize taille;
    if (fenetre.proportions) {
        const double echelle = std::min({1.0, double(dispo.width()) / v.width(), double(dispo.height()) / v.height()});
        // Rounded down, so that it stays inside.
        taille = QSize(int(std::floor(v.width() * echelle + 1e-9)), int(std::floor(v.height() * echelle + 1e-9)));
    } else {
        taille = v.boundedTo(dispo);
    }
    if (taille.width() < fenetre.minimum.width() || taille.height() < fenetre.minimum.height())
        return std::nullopt;
    return taille;
}

// `fenetre` with a minimum no larger than `dispo` (its proportions kept):
// a screen smaller than that minimum still shows the whole window.
FenetreAPlacer bornee(const FenetreAPlacer &fenetre, const QSize &dispo)
{
    FenetreAPlacer f = fenetre;
    if (dispo.isEmpty() || (f.minimum.width() <= dispo.width() && f.minimum.height() <= dispo.height()))
        return f;
    if (f.proportions && !f.minimum.isEmpty()) {
        const double echelle = std::min(double(dispo.width()) / f.minimum.width(),
                                        double(dispo.height()) / f.minimum.height());
        f.minimum = QSize(int(f.minimum.width() * echelle), int(f.minimum.height() * echelle));
    } else {
        f.minimum = f.minimum.boundedTo(dispo);
    }
    return f;
}

// The free rectangles of `ecran` round the `obstacles` (frames): every one
// bounded by the screen's and the obstacles' edges, which includes the
// largest ones.
std::vector<QRect> rectanglesLibres(const QRect &ecran, const std::vector<QRect> &obstacles)
{
    std::vector<int> xs = {ecran.left(), ecran.right() + 1};
    std::vector<int> ys = {ecran.top(), ecran.bottom() + 1};
    for (const QRect &o : obstacles) {
        for (int x : {o.left(), o.right() + 1})
            xs.push_back(std::clamp(x, ecran.left(), ecran.right() + 1));
        for (int y : {o.top(), o.bottom() + 1})
            ys.push_back(std::clamp(y, ecran.top(), ecran.bottom() + 1));
    }
    for (std::vector<int> *v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    std::vector<QRect> libres;
    for (std::size_t x0 = 0; x0 < xs.size(); ++x0)
        for (std::size_t x1 = x0 + 1; x1 < xs.size(); ++x1)
            for (std::size_t y0 = 0; y0 < ys.size(); ++y0)
                for (std::size_t y1 = y0 + 1; y1 < ys.size(); ++y1) {
                    const QRect r(QPoint(xs[x0], ys[y0]), QPoint(xs[x1] - 1, ys[y1] - 1));
                    if (std::none_of(obstacles.begin(), obstacles.end(),
                                     [&r](const QRect &o) { return o.intersects(r); }))
                        libres.push_back(r);
                }
    return libres;
}

std::vector<QRect> avecCadres(const std::vector<QRect> &zones, const QMargins &cadre)
{
    std::vector<QRect> cadres;
    for (const QRect &z : zones) {
        if (z.isValid())
            cadres.push_back(z.marginsAdded(cadre));
    }
    return cadres;
}

// The window at its minimum size, bounded to the screen, where it covers the
// least of `occupees` by their weights: along the screen's edges and the
// occupied frames' edges.
QRect placerEnCouvrantLeMoins(const QRect &ecran, const std::vector<ZoneOccupee> &occupees,
                              const FenetreAPlacer &fenetre, const QMargins &cadre)
{
    const QSize dispo = ecran.marginsRemoved(cadre).size();
    QSize taille = fenetre.minimum.expandedTo(QSize(1, 1));
    if (std::optional<QSize> t = tailleDans({taille, QSize(), fenetre.proportions}, dispo))
        taille = *t;
    const QSize encadree = QRect(QPoint(0, 0), taille).marginsAdded(cadre).size();

    std::vector<int> xs = {ecran.left(), ecran.right() + 1 - encadree.width()};
    std::vector<int> ys = {ecran.top(), ecran.bottom() + 1 - encadree.height()};
    for (const ZoneOccupee &o : occupees) {
        const QRect c = o.zone.marginsAdded(cadre);
        xs.insert(xs.end(), {c.right() + 1, c.left() - encadree.width()});
        ys.insert(ys.end(), {c.bottom() + 1, c.top() - encadree.height()});
    }
    QRect meilleure;
    long long moindre = std::numeric_limits<long long>::max();
    for (int y : ys)
        for (int x : xs) {
            // Kept on the screen; its top-left corner first when it is too large.
            x = std::max(std::min(x, ecran.right() + 1 - encadree.width()), ecran.left());
            y = std::max(std::min(y, ecran.bottom() + 1 - encadree.height()), ecran.top());
            const QRect place(QPoint(x, y), encadree);
            long long cout = 0;
            for (const ZoneOccupee &o : occupees) {
                const QRect commun = place & o.zone.marginsAdded(cadre);
                cout += (long long)o.poids * commun.width() * commun.height();
            }
            // On a tie, the highest then the rightmost: the main window's
            // controls lie along its left and bottom edges.
            const bool avant = y < meilleure.top() || (y == meilleure.top() && x > meilleure.left());
            if (cout < moindre || (cout == moindre && avant)) {
                moindre = cout;
                meilleure = place;
            }
        }
    return meilleure.marginsRemoved(cadre);
}

} // namespace

QRect placerSansCouvrir(const QRect &ecran, const std::vector<QRect> &occupees, const FenetreAPlacer &demandee,
                        const QMargins &cadre)
{
    const FenetreAPlacer fenetre = bornee(demandee, ecran.marginsRemoved(cadre).size());
    QRect meilleure;
    long long plusGrande = 0;
    for (const QRect &libre : rectanglesLibres(ecran, avecCadres(occupees, cadre))) {
        const QRect dedans = libre.marginsRemoved(cadre);
        const std::optional<QSize> taille = tailleDans(fenetre, dedans.size());
        if (!taille)
            continue;
        const long long aire = (long long)taille->width() * taille->height();
        const bool avant = dedans.top() < meilleure.top()
                           || (dedans.top() == meilleure.top() && dedans.left() < meilleure.left());
        if (aire > plusGrande || (aire == plusGrande && avant)) {
            plusGrande = aire;
            meilleure = QRect(dedans.topLeft(), *taille);
        }
    }
    return meilleure;
}

QRect placerAuMieux(const QRect &ecran, const std::vector<ZoneOccupee> &occupees, const FenetreAPlacer &demandee,
                    const QMargins &cadre)
{
    const FenetreAPlacer fenetre = bornee(demandee, ecran.marginsRemoved(cadre).size());
    std::vector<QRect> zones;
    for (const ZoneOccupee &o : occupees)
        zones.push_back(o.zone);
    const QRect libre = placerSansCouvrir(ecran, zones, fenetre, cadre);
    return libre.isValid() ? libre : placerEnCouvrantLeMoins(ecran, occupees, fenetre, cadre);
}

std::vector<QRect> disposer(const QRect &ecran, const std::vector<FenetreAPlacer> &fenetres, const QMargins &cadre)
{
    if (fenetres.empty())
        return {};
    // The first in the top-left corner, as large as fits.
    const QRect dedans = ecran.marginsRemoved(cadre);
    const FenetreAPlacer premiere = bornee(fenetres.front(), dedans.size());
    const QSize taille = tailleDans(premiere, dedans.size()).value_or(premiere.minimum.expandedTo(QSize(1, 1)));
    const QRect zonePremiere(dedans.topLeft(), taille);

    // The others asked for less and less, down to their minimum sizes,
    // until all of them fit side by side.
    const auto reduite = [](const FenetreAPlacer &f, double part) {
        FenetreAPlacer r = f;
        r.voulue = QSize(int(f.voulue.width() * part), int(f.voulue.height() * part));
        if (r.voulue.width() < f.minimum.width() || r.voulue.height() < f.minimum.height()) {
            if (f.proportions)
                r.voulue = f.minimum;
            else
                r.voulue = r.voulue.expandedTo(f.minimum);
        }
        return r;
    };
    constexpr int PARTS = 10;
    for (int n = PARTS; n >= 0; --n) {
        std::vector<QRect> zones = {zonePremiere};
        for (std::size_t i = 1; i < fenetres.size(); ++i) {
            const QRect z = placerSansCouvrir(ecran, zones, reduite(fenetres[i], double(n) / PARTS), cadre);
            if (!z.isValid())
                break;
            zones.push_back(z);
        }
        if (zones.size() == fenetres.size())
            return zones;
    }
    // No room for all: each as large as it can be, covering what matters least.
    std::vector<ZoneOccupee> occupees = {{zonePremiere, premiere.poids}};
    std::vector<QRect> zones = {zonePremiere};
    for (std::size_t i = 1; i < fenetres.size(); ++i) {
        const QRect z = placerAuMieux(ecran, occupees, fenetres[i], cadre);
        occupees.push_back({z, fenetres[i].poids});
        zones.push_back(z);
    }
    return zones;
}

bool chevauchement(const std::vector<QRect> &zones, const QMargins &cadre)
{
    for (std::size_t i = 0; i < zones.size(); ++i)
        for (std::size_t j = i + 1; j < zones.size(); ++j)
            if (zones[i].marginsAdded(cadre).intersects(zones[j].marginsAdded(cadre)))
                return true;
    return false;
}

QRect placeGuide(const QRect &ecran, const QRect &principale, const QRect &banc, const QSize &taille, double echelleMin)
{
    std::vector<QRect> occupees{principale};
    if (banc.isValid())
        occupees.push_back(banc);
    const FenetreAPlacer guide{taille, QSize(int(taille.width() * echelleMin), int(taille.height() * echelleMin))};
    return placerSansCouvrir(ecran, occupees, guide);
}

} // namespace moteur
