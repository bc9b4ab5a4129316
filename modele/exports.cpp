#include "modele/exports.h"

#include "modele/modele_banc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace moteur {

namespace {

const char IDENTIFIANTS[4] = {'a', 'b', 'c', 'd'}; // D0 to D3

// Fixed decimals whatever the C library's locale: from the value scaled to
// an integer, so that no locale can put its own point in.
std::string decimal(double valeur, int decimales, char point)
{
    if (!std::isfinite(valeur))
        return std::string();
    long long echelle = 1;
    for (int i = 0; i < decimales; ++i)
        echelle *= 10;
    const long long entier = std::llround(std::abs(valeur) * double(echelle));
    std::string t = std::to_string(entier / echelle);
    if (decimales > 0) {
        std::string fraction = std::to_string(entier % echelle);
        t += point + std::string(std::size_t(decimales) - fraction.size(), '0') + fraction;
    }
    return valeur < 0 && entier != 0 ? '-' + t : t;
}

// A row's cells with the separator between them, without its line end.
template <typename Cellules>
std::string joindre(const Cellules &cellules, char separateur)
{
    std::string t;
    bool premiere = true;
    for (const auto &cellule : cellules) {
        if (!premiere)
            t += separateur;
        t += cellule;
        premiere = false;
    }
    return t;
}

// Index of the first write after `debutNs`, the state in effect at
// `debutNs` in `octet`.
std::size_t depart(const HistoriqueChronogramme &h, std::int64_t debutNs, std::uint8_t *octet)
{
    const std::size_t courant = h.indiceA(debutNs);
    *octet = courant < h.points.taille() ? h.points[courant].octet : 0;
    return courant < h.points.taille() ? courant + 1 : 0;
}

// The first gap that ends after `debutNs`: gaps before it are out of range.
std::size_t premiereLacune(const HistoriqueChronogramme &h, std::int64_t debutNs)
{
    return h.lacunes.premierNonAvant(debutNs + 1, [](const LacuneChronogramme &l) { return l.finNs; });
}

// The lost steps of the bench model, by their numbers among the steps sent
// (PointChronogramme::envoyes). The model settles its steps in the order it
// sends them, each made or lost, and the history keeps when each loss came
// and the counts at each write. Where no step is on its way (the start of
// the recording, or a write that cut the current and so lost those on their
// way), the losses so far are known: sent less made. A loss's number is then
// the made and lost steps before it, plus one; the steps made between two
// writes count as made after a loss among them.
class BilanBanc
{
public:
    explicit BilanBanc(const HistoriqueChronogramme &h) : h_(h)
    {
        for (std::size_t i = 0; i < h.points.taille(); ++i) {
            const PointChronogramme &p = h.points[i];
            if (p.initial() || directionChamp(p.octet) < 0)
                reperes_.push_back(i);
        }
        for (std::size_t j = 0; j < h.pertes.taille(); ++j) {
            const std::int64_t t = h.pertes[j];
            const std::size_t ecrite = h.indiceA(t);
            std::int64_t avant = 0; // lost steps up to this one, this one included
            if (ecrite >= h.points.taille() || !perdusJusqua(j, &avant))
                continue;
            const std::int64_t numero = std::int64_t(h.points[ecrite].effectues) + avant;
            if (avant > 0 && numero <= std::int64_t(h.points[ecrite].envoyes))
                perdus_.push_back(std::uint64_t(numero));
        }
        std::sort(perdus_.begin(), perdus_.end());
    }

    // What became of the step sent by the write points[i].
    IssuePas issue(std::size_t i) const
    {
        if (i == 0 || i >= h_.points.taille() || h_.points[i].envoyes <= h_.points[i - 1].envoyes)
            return IssuePas::Inconnue;
        const std::uint64_t numero = h_.points[i].envoyes;
        if (std::binary_search(perdus_.begin(), perdus_.end(), numero))
            return IssuePas::Perdu;
        // Losses of its time pushed out of their ring: it may be one.
        if (h_.pertes.oublies() > 0 && (h_.pertes.vide() || h_.pertes[0] > h_.points[i].instantNs))
            return IssuePas::Inconnue;
        // Settled by a later write with nothing on its way.
        if (std::upper_bound(reperes_.begin(), reperes_.end(), i) != reperes_.end())
            return IssuePas::Effectue;
        // Otherwise settled when the last write found it made or lost.
        const std::size_t dernier = h_.points.taille() - 1;
        std::int64_t perdus = 0;
        if (!perdusDepuisRepere(pertesJusqua(h_.points[dernier].instantNs), &perdus))
            return IssuePas::Inconnue;
        return std::int64_t(numero) <= std::int64_t(h_.points[dernier].effectues) + perdus ? IssuePas::Effectue
                                                                                           : IssuePas::Inconnue;
    }

private:
    // Losses kept at or before `instantNs`.
    std::size_t pertesJusqua(std::int64_t instantNs) const
    {
        return h_.pertes.premierNonAvant(instantNs + 1, [](std::int64_t t) { return t; });
    }

    // Losses with nothing on its way at points[i]: sent less made.
    std::int64_t perdusAuRepere(std::size_t i) const
    {
        return std::int64_t(h_.points[i].envoyes) - std::int64_t(h_.points[i].effectues);
    }

    // The lost steps up to loss j (included), counted back from the first
    // write after it with nothing on its way, or on from the last one.
    bool perdusJusqua(std::size_t j, std::int64_t *perdus) const
    {
        const std::int64_t t = h_.pertes[j];
        const auto apres = std::lower_bound(reperes_.begin(), reperes_.end(), t,
                                            [&](std::size_t i, std::int64_t v) { return h_.points[i].instantNs < v; });
        if (apres != reperes_.end()) {
            const std::size_t jusqua = pertesJusqua(h_.points[*apres].instantNs);
            *perdus = perdusAuRepere(*apres) - std::int64_t(jusqua - 1 - j);
            return true;
        }
        return perdusDepuisRepere(j + 1, perdus);
    }

    // The lost steps among the first `gardees` losses kept, from the last write
    // with nothing on its way, when every loss since it is kept.
    bool perdusDepuisRepere(std::size_t gardees, std::int64_t *perdus) const
    {
        if (reperes_.empty())
            return false;
        const std::size_t repere = reperes_.back();
        const std::size_t avant = pertesJusqua(h_.points[repere].instantNs);
        if (gardees < avant || (avant == 0 && h_.pertes.oublies() > 0))
            return false;
        *perdus = perdusAuRepere(repere) + std::int64_t(gardees - avant);
        return true;
    }

    const HistoriqueChronogramme &h_;
    std::vector<std::size_t> reperes_;  // points with no step on its way, in order
    std::vector<std::uint64_t> perdus_; // numbers of the lost steps, ascending
};

} // namespace

std::int64_t microsecondes(std::int64_t instantNs, std::int64_t origineNs)
{
    const std::int64_t ns = instantNs - origineNs;
    // To the nearest, halves away from zero.
    return ns >= 0 ? (ns + 500) / 1000 : -((-ns + 500) / 1000);
}

std::string texteVcd(const HistoriqueChronogramme &h, const PlageExport &plage, std::int64_t origineNs,
                     const std::string &commentaire, const Avancement &avancement)
{
    std::string t;
    t += "$version moteur-pas-a-pas $end\n";
    if (!commentaire.empty())
        t += "$comment " + commentaire + " $end\n";
    // The gaps in range, in the header: a reader of the common VCD library
    // (under PulseView) drops everything after a comment among the changes.
    for (std::size_t g = premiereLacune(h, plage.debutNs); g < h.lacunes.taille(); ++g) {
        const LacuneChronogramme &l = h.lacunes[g];
        if (l.debutNs >= plage.finNs)
            break;
        t += "$comment " + std::to_string(l.manquees) + " ecritures manquees entre #"
             + std::to_string(microsecondes(std::max(l.debutNs, plage.debutNs), origineNs)) + " et #"
             + std::to_string(microsecondes(l.finNs, origineNs)) + " $end\n";
    }
    t += "$timescale 1 us $end\n$scope module port $end\n";
    for (int ligne = 0; ligne < 4; ++ligne)
        t += std::string("$var wire 1 ") + IDENTIFIANTS[ligne] + " D" + std::to_string(ligne) + " $end\n";
    t += "$upscope $end\n$enddefinitions $end\n";

    std::uint8_t etat = 0;
    std::size_t i = depart(h, plage.debutNs, &etat);
    std::int64_t dernier = microsecondes(plage.debutNs, origineNs);
    t += '#' + std::to_string(dernier) + "\n$dumpvars\n";
    for (int ligne = 0; ligne < 4; ++ligne)
        t += std::string(1, (etat >> ligne) & 1 ? '1' : '0') + IDENTIFIANTS[ligne] + '\n';
    t += "$end\n";

    const std::size_t n = h.points.taille();
    while (i < n && h.points[i].instantNs <= plage.finNs) {
        if (avancement.point(i, n))
            return {};
        // The writes of one microsecond make one change: the last one holds.
        const std::int64_t us = microsecondes(h.points[i].instantNs, origineNs);
        std::uint8_t octet = h.points[i].octet;
        while (i + 1 < n && h.points[i + 1].instantNs <= plage.finNs
               && microsecondes(h.points[i + 1].instantNs, origineNs) == us)
            octet = h.points[++i].octet;
        ++i;
        const std::uint8_t change = (octet ^ etat) & 0x0F;
        if (!change)
            continue;
        if (us != dernier)
            t += '#' + std::to_string(us) + '\n';
        for (int ligne = 0; ligne < 4; ++ligne) {
            if ((change >> ligne) & 1)
                t += std::string(1, (octet >> ligne) & 1 ? '1' : '0') + IDENTIFIANTS[ligne] + '\n';
        }
        etat = octet;
        dernier = us;
    }
    // Readers keep the last state up to the last timestamp.
    t += '#' + std::to_string(std::max(microsecondes(plage.finNs, origineNs), dernier + 1)) + '\n';
    return t;
}

std::string enteteCsv(const FormatCsv &format, bool simule)
{
    static const char *const COLONNES[] = {
        "temps (ms)",       "octet",     "D3",           "D2",          "D1",           "D0", "courant bobine 1",
        "courant bobine 2", "champ (°)", "aiguille (°)", "pas envoyés", "pas effectués"};
    std::string t;
    for (const char *colonne : COLONNES) {
        if (!t.empty())
            t += format.champs;
        t += colonne;
        // On a real port the currents are the model's, like the needle.
        if (!simule && std::string(colonne).rfind("courant", 0) == 0)
            t += " (simulé)";
    }
    return t;
}

std::string texteCsv(const HistoriqueChronogramme &h, const PlageExport &plage, std::int64_t origineNs,
                     const FormatCsv &format, bool aiguille, const Avancement &avancement)
{
    std::string t = enteteCsv(format, aiguille) + "\r\n";
    const auto champ = [&](const std::string &valeur, bool dernier = false) {
        t += valeur;
        t += dernier ? std::string("\r\n") : std::string(1, format.champs);
    };
    // Milliseconds with three decimals, from the microseconds as in the VCD.
    const auto temps = [&](std::int64_t instantNs) {
        champ(decimal(double(microsecondes(instantNs, origineNs)) / 1000.0, 3, format.decimale));
    };
    // A gap: a row at its start that says so, as wide as the others, before
    // the first write read after it.
    std::size_t g = premiereLacune(h, plage.debutNs);
    const auto lacunesAvant = [&](std::int64_t instantNs) {
        for (; g < h.lacunes.taille() && h.lacunes[g].finNs <= instantNs && h.lacunes[g].debutNs < plage.finNs; ++g) {
            temps(std::max(h.lacunes[g].debutNs, plage.debutNs));
            champ("écritures manquées : " + std::to_string(h.lacunes[g].manquees));
            for (int vide = 2; vide < 11; ++vide)
                champ(std::string());
            champ(std::string(), true);
        }
    };
    std::uint8_t inutile = 0;
    for (std::size_t i = depart(h, plage.debutNs, &inutile); i < h.points.taille(); ++i) {
        if (avancement.point(i, h.points.taille()))
            return {};
        const PointChronogramme &p = h.points[i];
        if (p.instantNs > plage.finNs)
            break;
        if (p.initial())
            continue;
        lacunesAvant(p.instantNs);
        temps(p.instantNs);
        champ(std::to_string(p.octet));
        for (int ligne = 3; ligne >= 0; --ligne)
            champ(std::to_string((p.octet >> ligne) & 1));
        champ(decimal(p.courant1(), 2, format.decimale));
        champ(decimal(p.courant2(), 2, format.decimale));
        champ(decimal(capArrondi(p.champ, 1), 1, format.decimale));
        champ(aiguille ? decimal(capArrondi(p.aiguille, 1), 1, format.decimale) : std::string());
        champ(std::to_string(p.envoyes));
        champ(std::to_string(p.effectues), true);
    }
    // A gap the range ends in.
    lacunesAvant(std::numeric_limits<std::int64_t>::max());
    return t;
}

const char *libelle(IssuePas issue)
{
    return issue == IssuePas::Effectue ? "effectué" : issue == IssuePas::Perdu ? "perdu" : "";
}

std::vector<LignePas> lignesPas(const HistoriqueChronogramme &h, const PlageExport &plage, const Avancement &avancement)
{
    std::vector<LignePas> lignes;
    std::uint8_t inutile = 0;
    const std::size_t premier = depart(h, plage.debutNs, &inutile);
    const std::vector<EvenementPas> evenements = decoderPas(h, 0, h.points.taille());
    if (avancement.annule())
        return {};
    const BilanBanc bilan(h);
    for (std::size_t k = 0; k < evenements.size(); ++k) {
        if (avancement.point(k, evenements.size()))
            return {};
        const EvenementPas &e = evenements[k];
        if (e.instantNs > plage.finNs)
            break;
        if (e.estPas() && e.indice >= premier)
            lignes.push_back({e, bilan.issue(e.indice)});
    }
    return lignes;
}

std::vector<std::string> colonnesPas()
{
    return {"n", "temps (ms)", "octet", "sens", "mode", "durée (ms)", "cadence (pas/s)", "effectué ou perdu"};
}

std::string enteteCsvPas(const FormatCsv &format)
{
    return joindre(colonnesPas(), format.champs);
}

std::string texteCsvPas(const HistoriqueChronogramme &h, const PlageExport &plage, std::int64_t origineNs,
                        const FormatCsv &format, const Avancement &avancement)
{
    const std::vector<LignePas> lignes = lignesPas(h, plage, avancement);
    if (avancement.annule())
        return {};
    std::string t = enteteCsvPas(format) + "\r\n";
    for (const LignePas &l : lignes) {
        const EvenementPas &e = l.pas;
        const std::int64_t us = microsecondes(e.instantNs, origineNs);
        const std::string cellules[] = {
            std::to_string(e.numero),
            decimal(double(us) / 1000.0, 3, format.decimale),
            std::to_string(e.octet),
            libelle(e.sens),
            libelle(e.mode),
            // From the times as the table gives them, so that they add up.
            e.dureeNs < 0
                ? std::string()
                : decimal(double(us - microsecondes(e.instantNs - e.dureeNs, origineNs)) / 1000.0, 3, format.decimale),
            e.cadence() > 0 ? decimal(e.cadence(), 1, format.decimale) : std::string(),
            libelle(l.issue),
        };
        t += joindre(cellules, format.champs) + "\r\n";
    }
    return t;
}

} // namespace moteur
