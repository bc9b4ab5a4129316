/*
 * Runs the speed sweep: checks the settings, spaces the periods on a logarithmic scale, then runs
 * each period once from rest and once after the ramp on a pool of threads. The threads share an
 * atomic run counter; each run writes only its own point's slot, so only the progress count and
 * cancellation go through the mutex. After the threads join, a cancelled sweep drops its points.
 * Otherwise the loss limit of each curve and the resonance bands from rest are read from the
 * losses, slowest point first. texteCsvVitesse turns the result into rows.
 */
#include "modele/balayage_vitesse.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace moteur {

std::string BalayageVitesse::erreur() const
{
    if (points < 2 || points > POINTS_MAX)
        return "Le nombre de points doit être compris entre 2 et " + std::to_string(POINTS_MAX) + ".";
    // Written as a negated conjunction so that a NaN period fails too, since every comparison with
    // NaN is false; periodeLongue > 0 follows from periodeCourte > 0 and the next check.
    if (!(std::isfinite(periodeLongue) && std::isfinite(periodeCourte) && periodeCourte > 0.0
          && periodeLongue <= EssaiVitesse::PERIODE_MAX))
        return "Les périodes des pas doivent être comprises entre 0 (exclu) et 10 s.";
    if (periodeCourte >= periodeLongue)
        return "La période la plus courte doit être inférieure à la plus longue.";
    if (fils < 0)
        return "Le nombre de fils ne peut pas être négatif.";
    // Both ends and the ramp checked as the runs will check them.
    for (double periode : {periodeLongue, periodeCourte}) {
        // Each end is checked both from rest and after the ramp, because the ramp changes the
        // run's cycle count and so its own checks.
        for (bool avecRampe : {false, true}) {
            const std::string e = essai(periode, avecRampe).erreur();
            if (!e.empty())
                return e;
        }
    }
    return {};
}

EssaiVitesse BalayageVitesse::essai(double periode, bool avecRampe) const
{
    EssaiVitesse e;
    e.sequence = sequence;
    e.periode = periode;
    e.cycles = cycles;
    // The ramp's steps first, then the cycles at the period: the target is
    // held as long as from rest, however long the ramp.
    if (avecRampe)
        e.rampe = rampe;
    if (avecRampe && rampe.pas > 0 && !sequence.empty()) {
        // Ceiling division in 64 bits, so large sizes cannot overflow int: a 20-step ramp over an
        // 8-byte sequence adds (20 + 7) / 8 = 3 cycles.
        e.cycles += int((std::int64_t(rampe.pas) + std::int64_t(sequence.size()) - 1) / std::int64_t(sequence.size()));
    }
    e.parametres = parametres;
    return e;
}

std::vector<double> periodesLogarithmiques(double longue, double courte, int n)
{
    std::vector<double> p;
    if (n < 1)
        return p;
    p.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        p.push_back(n == 1 ? longue : longue * std::pow(courte / longue, double(i) / double(n - 1)));
    // The ends exactly as given, not as the powers round them.
    if (n > 1)
        p.back() = courte;
    return p;
}

double pasParTour(const std::vector<std::uint8_t> &sequence)
{
    if (sequence.size() < 2)
        return 0.0;
    double tour = 0.0;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const ChampBanc a = ModeleBanc::champBobines(CircuitBanc::depuisOctet(sequence[i]));
        const ChampBanc b = ModeleBanc::champBobines(CircuitBanc::depuisOctet(sequence[(i + 1) % sequence.size()]));
        // A byte with no current has no direction, so the turns into and out of it are left out.
        if (a.intensite() < 1e-9 || b.intensite() < 1e-9)
            continue;
        // Folds the turn into [-180, 180): from 350 to 10 degrees, 10 - 350 + 540 = 200, fmod
        // gives 200, minus 180 gives +20.
        double d = std::fmod(b.angle() - a.angle() + 540.0, 360.0) - 180.0;
        tour += d;
    }
    // The cycle back to its first step: whole turns of the field.
    const double pasMoyen = std::abs(tour) / double(sequence.size());
    // Full steps make four turns of 90 degrees, so tour is 360, the mean is 90 and the result is
    // 4.
    return pasMoyen < 1e-6 ? 0.0 : 360.0 / pasMoyen;
}

LimiteCourbe limitePertes(const std::vector<std::uint64_t> &perdus)
{
    LimiteCourbe l;
    int i = int(perdus.size()) - 1;
    // Walks back from the fastest point while it loses: {0, 0, 3, 5} stops at 1; {0, 0, 0} stops
    // at 2 with auDela set; all losing leaves -1.
    while (i >= 0 && perdus[std::size_t(i)] > 0)
        --i;
    l.indice = i;
    l.auDela = !perdus.empty() && i == int(perdus.size()) - 1;
    return l;
}

std::vector<BandePertes> bandesPertes(const std::vector<std::uint64_t> &perdus, const LimiteCourbe &limite)
{
    std::vector<BandePertes> bandes;
    // Only between points that lose none: before the first such point the
    // range may just start inside a band whose edge is not known.
    int premierSain = 0;
    // Skips the losing points at the slow end, which may be the tail of a band that starts before
    // the range.
    while (premierSain < limite.indice && perdus[std::size_t(premierSain)] > 0)
        ++premierSain;
    for (int i = premierSain; i < limite.indice; ++i) {
        if (perdus[std::size_t(i)] == 0)
            continue;
        BandePertes b{i, i};
        // Grows the band while the next point also loses, never reaching the limit's index.
        while (b.fin + 1 < limite.indice && perdus[std::size_t(b.fin + 1)] > 0)
            ++b.fin;
        bandes.push_back(b);
        // Resumes after the band; the loop's increment moves past its last point.
        i = b.fin;
    }
    return bandes;
}

ResultatBalayage balayerVitesse(const BalayageVitesse &balayage, const Avancement &avancement)
{
    ResultatBalayage r;
    r.erreur = balayage.erreur();
    if (!r.erreur.empty())
        return r;
    r.pasParTour = pasParTour(balayage.sequence);
    const std::vector<double> periodes = periodesLogarithmiques(balayage.periodeLongue, balayage.periodeCourte,
                                                                balayage.points);
    r.points.resize(periodes.size());
    for (std::size_t i = 0; i < periodes.size(); ++i)
        r.points[i].periode = periodes[i];

    // Runs handed out one at a time, the slowest (longest) first, so that
    // the threads end together.
    const std::size_t total = 2 * periodes.size();
    std::atomic<std::size_t> suivant{0};
    std::size_t faits = 0;
    std::atomic<bool> arret{false};
    std::mutex rapport;
    const auto travailler = [&] {
        // The atomic increment hands each index to exactly one thread; after a cancellation, each
        // thread stops before its next run.
        for (std::size_t k = suivant++; k < total && !arret.load(); k = suivant++) {
            PointVitesse &p = r.points[k / 2];
            const bool avecRampe = k % 2 == 1;
            const BilanEssai b = essayerVitesse(balayage.essai(p.periode, avecRampe));
            (avecRampe ? p.rampe : p.repos) = b;
            // Counted under the lock, so that the shares reported only grow.
            std::lock_guard<std::mutex> verrou(rapport);
            avancement.signaler(double(++faits) / double(total));
            if (avancement.annule())
                arret = true;
        }
    };
    // hardware_concurrency may return 0, so at least one thread is kept.
    const unsigned coeurs = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than runs; the calling thread works too, so the loop below starts at 1.
    const std::size_t nFils = std::min<std::size_t>(balayage.fils > 0 ? std::size_t(balayage.fils) : coeurs, total);
    std::vector<std::thread> fils;
    for (std::size_t f = 1; f < nFils; ++f)
        fils.emplace_back(travailler);
    travailler();
    for (std::thread &f : fils)
        f.join();
    // A cancelled sweep returns no points, because some of them may not have run.
    if (arret.load()) {
        r.points.clear();
        r.annule = true;
        return r;
    }

    std::vector<std::uint64_t> repos, rampe;
    for (const PointVitesse &p : r.points) {
        repos.push_back(p.repos.perdus);
        rampe.push_back(p.rampe.perdus);
    }
    r.limiteRepos = limitePertes(repos);
    r.limiteRampe = limitePertes(rampe);
    // Resonance bands are taken from the curve from rest only.
    r.resonances = bandesPertes(repos, r.limiteRepos);
    return r;
}

std::string texteCsvVitesse(const ResultatBalayage &resultat, const FormatCsv &format)
{
    static const char *const COLONNES[] = {"période (ms)",        "cadence (pas/s)",       "vitesse (tr/min)",
                                           "pas envoyés (repos)", "pas effectués (repos)", "pas perdus (repos)",
                                           "pas envoyés (rampe)", "pas effectués (rampe)", "pas perdus (rampe)"};
    // Each cell quoted where it holds the separator: a decimal comma with a
    // comma between fields, as the diagram's CSV.
    std::string t;
    for (const char *c : COLONNES) {
        if (!t.empty())
            t += format.champs;
        t += celluleCsv(c, format);
    }
    t += "\r\n";
    for (const PointVitesse &p : resultat.points) {
        // Speed in turns a minute is rate × 60 / steps a turn: a 0.005 s period gives 200 steps/s,
        // which at 4 steps a turn is 3000 tr/min.
        const double cadence = 1.0 / p.periode;
        const std::string cellules[] = {decimal(p.periode * 1000.0, 3, format.decimale),
                                        decimal(cadence, 3, format.decimale),
                                        resultat.pasParTour > 0.0
                                            ? decimal(cadence * 60.0 / resultat.pasParTour, 2, format.decimale)
                                            : std::string(),
                                        std::to_string(p.repos.envoyes),
                                        std::to_string(p.repos.effectues),
                                        std::to_string(p.repos.perdus),
                                        std::to_string(p.rampe.envoyes),
                                        std::to_string(p.rampe.effectues),
                                        std::to_string(p.rampe.perdus)};
        bool premiere = true;
        for (const std::string &c : cellules) {
            if (!premiere)
                t += format.champs;
            t += celluleCsv(c, format);
            premiere = false;
        }
        t += "\r\n";
    }
    return t;
}

} // namespace moteur
