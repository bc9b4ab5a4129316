// Timing of sequence runs on the simulated register: the run engine of the
// sequence window (absolute deadlines, on its own thread as in the program)
// against a naive loop that writes then sleeps the delay at each step.
// Prints, for each case, the median and 99th percentile of |actual - ideal|
// write time, the drift of the last write and, for the engine, the processor
// time of its thread as a share of the run's length (Linux).
//
// Usage: bench_cadence [advance-in-microseconds] [--default-slack]
//   advance: the engine's spin before each deadline (default: the engine's)
//   --default-slack: the engine's thread keeps the system's timer slack

#include "modele/sequence.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#ifdef __linux__
#include <ctime>
#endif

using namespace moteur;
using Horloge = std::chrono::steady_clock;

namespace {

struct Chiffres
{
    double medianeMs;
    double centile99Ms;
    double deriveMs;
    double processeurPourcent = -1; // the engine's thread; -1: not measured
};

// Processor time of the calling thread, in seconds; -1 where not measured.
double tempsProcesseurDuFil()
{
#ifdef __linux__
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
    return -1;
}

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

Chiffres jouerAvecEcheances(int pas, std::chrono::milliseconds delai, std::chrono::microseconds avance,
                            bool margeSysteme)
{
    LecteurJournal lecteur(journalEcritures());
    double processeur = -1, duree = 0;
    std::thread fil([&] {
        if (!margeSysteme)
            reveilsPrecis();
        CadenceReelle cadence(avance);
        ArretSequence arret;
        const double avant = tempsProcesseurDuFil();
        const Horloge::time_point debut = Horloge::now();
        jouerSequence(plan(pas, delai), cadence, arret);
        duree = std::chrono::duration<double>(Horloge::now() - debut).count();
        const double apres = tempsProcesseurDuFil();
        if (avant >= 0 && apres >= 0)
            processeur = apres - avant;
    });
    fil.join();
    Chiffres c = mesurer(lecteur, delai);
    if (processeur >= 0 && duree > 0)
        c.processeurPourcent = 100 * processeur / duree;
    return c;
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
    std::chrono::microseconds avance(-1);
    bool margeSysteme = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-slack") == 0)
            margeSysteme = true;
        else
            avance = std::chrono::microseconds(std::atol(argv[i]));
    }
    if (avance.count() < 0)
        avance = CadenceReelle::AVANCE;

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

    std::printf("advance before each deadline: %ld us; engine thread's timer slack: %s\n",
                static_cast<long>(avance.count()), margeSysteme ? "the system's" : "1 us");
    std::printf("%-16s %-7s %12s %12s %12s %12s\n", "case", "loop", "median ms", "p99 ms", "drift ms", "cpu %");
    for (const Cas &c : cas) {
        const Chiffres m = jouerAvecEcheances(c.pas, c.delai, avance, margeSysteme);
        const Chiffres n = jouerNaif(c.pas, c.delai);
        char nom[32];
        std::snprintf(nom, sizeof nom, "%d x %ld ms", c.pas, static_cast<long>(c.delai.count()));
        char processeur[16] = "-";
        if (m.processeurPourcent >= 0)
            std::snprintf(processeur, sizeof processeur, "%.1f", m.processeurPourcent);
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f %12s\n", nom, "engine", m.medianeMs, m.centile99Ms, m.deriveMs,
                    processeur);
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f\n", "", "naive", n.medianeMs, n.centile99Ms, n.deriveMs);
        const double rapport = m.deriveMs != 0 ? n.deriveMs / (m.deriveMs < 0 ? -m.deriveMs : m.deriveMs) : 0;
        std::printf("%-16s drift ratio naive / engine: %.0f\n", "", rapport);
    }
    installerDorsal(nullptr);
    return 0;
}
