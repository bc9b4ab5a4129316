// Timing of sequence runs on the simulated register: the run engine of the
// sequence window (absolute deadlines, moved only by a late step; on its own
// thread as in the program) against a naive loop that writes then sleeps the
// delay at each step. Prints, for each case, the median and 99th percentile
// of |actual - due| write time, the drift of the last write and, for the
// engine, the processor time of its thread as a share of the run's length
// (Linux), its late steps and how far they moved the schedule.
//
// Usage: bench_cadence [advance-in-microseconds] [--default-slack]
//   advance: the engine's spin before each deadline (default: the engine's)
//   --default-slack: the engine's thread keeps the system's timer slack
//        bench_cadence --charge
//   runs of 1 ms and 10 ms steps under `stress-ng --cpu 2`, and a 10 ms run
//   whose process is stopped for 1.5 s (SIGSTOP, SIGCONT), each played by
//   the engine and by the engine as it was before late steps (absolute
//   deadlines only): error against the deadline each aims at, smallest
//   interval between two writes, late steps.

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
#include "charge.h"

#include <csignal>
#include <fcntl.h>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace moteur;
using Horloge = std::chrono::steady_clock;

namespace {

struct Chiffres
{
    double medianeMs = 0;
    double centile99Ms = 0;
    double deriveMs = 0;            // the closing 0 against its deadline
    double processeurPourcent = -1; // the engine's thread; -1: not measured
    std::size_t ecritures = 0;
    double plusCourtMs = 0;        // smallest interval between two writes
    std::size_t sousDemiDelai = 0; // intervals shorter than half a delay
    std::size_t tardives = 0;      // writes more than half a delay after their deadline
    std::size_t enRetard = 0;      // late steps marked in the journal
    double decaleMs = 0;           // what the late steps moved the schedule by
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

// Each write against the deadline its loop aimed at, from the times the
// journal recorded: one delay per step from the first write, or from the
// last write marked late (the engine moves its schedule there; the other
// loops never mark one). The last write is the final 0.
Chiffres mesurer(LecteurJournal &lecteur, std::chrono::milliseconds delai)
{
    std::vector<Ecriture> lot(JournalEcritures::CAPACITE);
    const LecteurJournal::Lot l = lecteur.lire(lot.data(), lot.size());
    Chiffres c;
    c.ecritures = l.lues;
    c.enRetard = l.enRetard;
    if (l.lues < 2)
        return c;
    const std::int64_t d = std::chrono::nanoseconds(delai).count();
    std::int64_t ancre = lot[0].instantNs;
    std::size_t indiceAncre = 0;
    std::vector<double> ecarts;
    std::int64_t plusCourt = INT64_MAX;
    for (std::size_t i = 0; i < l.lues; ++i) {
        const std::int64_t ecart = lot[i].instantNs - (ancre + std::int64_t(i - indiceAncre) * d);
        ecarts.push_back(double(ecart < 0 ? -ecart : ecart) / 1e6);
        c.deriveMs = double(ecart) / 1e6;
        c.tardives += 2 * ecart > d ? 1 : 0;
        if (lot[i].enRetard()) {
            ancre = lot[i].instantNs;
            indiceAncre = i;
            c.decaleMs += double(ecart) / 1e6;
        }
        if (i > 0) {
            const std::int64_t intervalle = lot[i].instantNs - lot[i - 1].instantNs;
            plusCourt = std::min(plusCourt, intervalle);
            c.sousDemiDelai += 2 * intervalle < d ? 1 : 0;
        }
    }
    std::sort(ecarts.begin(), ecarts.end());
    const auto rang = [&](double q) {
        return ecarts[std::min(ecarts.size() - 1, static_cast<std::size_t>(q * double(ecarts.size() - 1) + 0.5))];
    };
    c.medianeMs = rang(0.5);
    c.centile99Ms = rang(0.99);
    c.plusCourtMs = double(plusCourt) / 1e6;
    return c;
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

#ifdef __linux__

// The engine before late steps: write k at start + k x delay whatever
// happened, so that the steps missed in a stall are written back to back.
void jouerAbsolu(const PlanSequence &p, Cadence &cadence)
{
    ArretSequence arret;
    const Horloge::time_point debut = cadence.maintenant();
    std::uint64_t n = 0;
    const auto pas = [&](std::uint8_t octet) {
        DlPortWritePortUchar(ADRESSE_PORT, octet);
        cadence.attendreJusqua(echeancePas(debut, ++n, p.delai), arret);
    };
    for (double c = 1; c <= p.cycles; ++c)
        for (std::uint8_t octet : p.pas)
            pas(octet);
    pas(p.pas.front());
    DlPortWritePortUchar(ADRESSE_PORT, 0);
}

Chiffres jouerSousCharge(int pas, std::chrono::milliseconds delai, bool absolu)
{
    LecteurJournal lecteur(journalEcritures());
    std::thread fil([&] {
        reveilsPrecis();
        CadenceReelle cadence;
        ArretSequence arret;
        if (absolu)
            jouerAbsolu(plan(pas, delai), cadence);
        else
            jouerSequence(plan(pas, delai), cadence, arret);
    });
    fil.join();
    return mesurer(lecteur, delai);
}

// A child that stops this process `apres` from now for `duree`, as
// kill -STOP and kill -CONT would.
pid_t suspendreDans(std::chrono::milliseconds apres, std::chrono::milliseconds duree)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const auto dormir = [](std::chrono::milliseconds ms) {
            timespec t{static_cast<time_t>(ms.count() / 1000), static_cast<long>(ms.count() % 1000) * 1000000L};
            while (::nanosleep(&t, &t) != 0) {
            }
        };
        dormir(apres);
        ::kill(parent, SIGSTOP);
        dormir(duree);
        ::kill(parent, SIGCONT);
        ::_exit(0);
    }
    return pid;
}

void afficherCharge(const char *cas, const char *boucle, const Chiffres &m)
{
    std::printf("%-24s %-7s %7zu %10.3f %10.3f %10.3f %10.3f %7zu %7zu %7zu\n", cas, boucle, m.ecritures, m.medianeMs,
                m.centile99Ms, m.deriveMs, m.plusCourtMs, m.sousDemiDelai, m.tardives, m.enRetard);
}

int sousCharge()
{
    std::printf("error: |write - its deadline| (deadlines move at a late step); shortest: interval between two "
                "writes; < d/2: intervals under half a delay; > d/2: writes over half a delay after their deadline; "
                "marked: late steps in the journal\n");
    std::printf("%-24s %-7s %7s %10s %10s %10s %10s %7s %7s %7s\n", "case", "loop", "writes", "median ms", "p99 ms",
                "end ms", "shortest", "< d/2", "> d/2", "marked");
    struct Cas
    {
        const char *nom;
        int pas;
        std::chrono::milliseconds delai;
        bool suspendu;
    };
    const Cas cas[] = {{"1000 x 1 ms, stress-ng", 1000, std::chrono::milliseconds(1), false},
                       {"1000 x 10 ms, stress-ng", 1000, std::chrono::milliseconds(10), false},
                       {"1000 x 10 ms, STOP 1.5 s", 1000, std::chrono::milliseconds(10), true}};
    for (const Cas &c : cas) {
        for (const bool absolu : {false, true}) {
            pid_t aide = 0;
            if (c.suspendu) {
                aide = suspendreDans(std::chrono::milliseconds(3000), std::chrono::milliseconds(1500));
            } else if ((aide = lancerCharge(120)) == 0) {
                std::fprintf(stderr, "stress-ng did not start (scripts/deps stress-ng installs it)\n");
                return 1;
            }
            const Chiffres m = jouerSousCharge(c.pas, c.delai, absolu);
            if (c.suspendu) {
                int statut = 0;
                ::waitpid(aide, &statut, 0);
            } else {
                arreterCharge(aide);
            }
            afficherCharge(c.nom, absolu ? "before" : "engine", m);
        }
    }
    return 0;
}

#endif

} // namespace

int main(int argc, char **argv)
{
    std::chrono::microseconds avance(-1);
    bool margeSysteme = false;
    bool charge = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-slack") == 0)
            margeSysteme = true;
        else if (std::strcmp(argv[i], "--charge") == 0)
            charge = true;
        else
            avance = std::chrono::microseconds(std::atol(argv[i]));
    }
    if (avance.count() < 0)
        avance = CadenceReelle::AVANCE;

    auto registre = std::make_unique<RegistreSimule>();
    installerDorsal(std::move(registre));
    if (charge) {
#ifdef __linux__
        const int statut = sousCharge();
        installerDorsal(nullptr);
        return statut;
#else
        std::fprintf(stderr, "--charge: Linux only\n");
        return 1;
#endif
    }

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
    std::printf("%-16s %-7s %12s %12s %12s %12s %6s %9s\n", "case", "loop", "median ms", "p99 ms", "drift ms", "cpu %",
                "late", "moved ms");
    for (const Cas &c : cas) {
        const Chiffres m = jouerAvecEcheances(c.pas, c.delai, avance, margeSysteme);
        const Chiffres n = jouerNaif(c.pas, c.delai);
        char nom[32];
        std::snprintf(nom, sizeof nom, "%d x %ld ms", c.pas, static_cast<long>(c.delai.count()));
        char processeur[16] = "-";
        if (m.processeurPourcent >= 0)
            std::snprintf(processeur, sizeof processeur, "%.1f", m.processeurPourcent);
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f %12s %6zu %9.3f\n", nom, "engine", m.medianeMs, m.centile99Ms,
                    m.deriveMs, processeur, m.enRetard, m.decaleMs);
        std::printf("%-16s %-7s %12.3f %12.3f %12.3f\n", "", "naive", n.medianeMs, n.centile99Ms, n.deriveMs);
        const double rapport = m.deriveMs != 0 ? n.deriveMs / (m.deriveMs < 0 ? -m.deriveMs : m.deriveMs) : 0;
        std::printf("%-16s drift ratio naive / engine: %.0f\n", "", rapport);
    }
    installerDorsal(nullptr);
    return 0;
}
