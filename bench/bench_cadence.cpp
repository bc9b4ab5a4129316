// Timing of sequence runs on the simulated register: the run engine of the
// sequence window (absolute deadlines) against a naive loop that writes then
// sleeps the delay at each step. Prints, for each case, the median and 99th
// percentile of |actual - ideal| write time and the drift of the last write.
//
// Usage: bench_cadence [advance-in-microseconds]   (default: the engine's)

#include "fenetres/commande/sequence.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace moteur;
using Horloge = std::chrono::steady_clock;

namespace {

struct Chiffres
{
    double medianeMs;
    double centile99Ms;
    double deriveMs;
};

// Write i is due at the first write + i x delay; the last one is the final 0.
// The times are those the journal recorded at each write.
Chiffres mesurer(LecteurJournal &lecteur, std::chrono::milliseconds delai)
{
    std::vector<Horloge::time_point> t;
    std::vector<Ecriture> lot(JournalEcritures::CAPACITE);
    const LecteurJournal::Lot l = lecteur.lire(lot.data(), lot.size());
    for (std::size_t i = 0; i < l.lues; ++i)
        t.push_back(Horloge::time_point(std::chrono::duration_cast<Horloge::duration>(
            std::chrono::nanoseconds(lot[i].instantNs))));
    std::vector<double> ecarts;
    ecarts.reserve(t.size());
    double derive = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Horloge::time_point ideal = t.front() + delai * static_cast<long>(i);
        const double ecart = std::chrono::duration<double, std::milli>(t[i] - ideal).count();
        ecarts.push_back(ecart < 0 ? -ecart : ecart);
        derive = ecart;
    }
    std::sort(ecarts.begin(), ecarts.end());
    const auto rang = [&](double q) {
        return ecarts[std::min(ecarts.size() - 1, static_cast<std::size_t>(q * double(ecarts.size() - 1) + 0.5))];
    };
    return {rang(0.5), rang(0.99), derive};
}

PlanSequence plan(int pas, std::chrono::milliseconds delai)
{
    // Four steps per cycle; the closing step and the final 0 follow.
    return PlanSequence{{1, 2, 4, 8}, double(pas / 4), delai};
}

Chiffres jouerAvecEcheances(int pas, std::chrono::milliseconds delai, std::chrono::microseconds avance)
{
    LecteurJournal lecteur(journalEcritures());
    CadenceReelle cadence(avance);
    ArretSequence arret;
    jouerSequence(plan(pas, delai), cadence, arret);
    return mesurer(lecteur, delai);
}

Chiffres jouerNaif(int pas, std::chrono::milliseconds delai)
{
    LecteurJournal lecteur(journalEcritures());
    const PlanSequence p = plan(pas, delai);
    for (double c = 1; c <= p.cycles; ++c) {
        for (std::uint8_t octet : p.pas) {
            DlPortWritePortUchar(ADRESSE_PORT, octet);
            Sleep(static_cast<std::uint32_t>(delai.count()));
        }
    }
    DlPortWritePortUchar(ADRESSE_PORT, p.pas.front());
    Sleep(static_cast<std::uint32_t>(delai.count()));
    DlPortWritePortUchar(ADRESSE_PORT, 0);
    return mesurer(lecteur, delai);
}

} // namespace

int main(int argc, char **argv)
{
    std::chrono::microseconds avance(200);
    if (argc > 1)
        avance = std::chrono::microseconds(std::atol(argv[1]));

    auto registre = std::make_unique<RegistreSimule>();
    installerDorsal(std::move(registre));

    struct Cas
    {
        int pas;
        std::chrono::milliseconds delai;
    };
    const Cas cas[] = {{1000, std::chrono::milliseconds(1)},
                       {1000, std::chrono::milliseconds(10)},
                       {100, std::chrono::milliseconds(100)}};

    std::printf("advance before each deadline: %ld us\n", static_cast<long>(avance.count()));
    std::printf("%-16s %-7s %12s %12s %12s\n", "case", "loop", "median ms", "p99 ms", "drift ms");
    for (const Cas &c : cas) {
        const Chiffres m = jouerAvecEcheances(c.pas, c.delai, avance);
        const Chiffres n = jouerNaif(c.pas, c.delai);
        char nom[32];
        std::snprintf(nom, sizeof nom, "%d x %ld ms", c.pas, static_cast<long>(c.delai.count()));
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f\n", nom, "engine", m.medianeMs, m.centile99Ms, m.deriveMs);
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f\n", "", "naive", n.medianeMs, n.centile99Ms, n.deriveMs);
        const double rapport = m.deriveMs != 0 ? n.deriveMs / (m.deriveMs < 0 ? -m.deriveMs : m.deriveMs) : 0;
        std::printf("%-16s drift ratio naive / engine: %.0f\n", "", rapport);
    }
    installerDorsal(nullptr);
    return 0;
}
