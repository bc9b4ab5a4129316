// A board over a serial line, against the fake board of the tests on a
// pseudo-terminal pair: the latency from a write to its bytes being readable
// on the board's side, and the pace a run keeps at 1, 2, 5 and 10 ms per
// step, timed where the board reads. A real board adds the USB link (a frame
// every 1 ms at full speed) and 57600 baud (0.52 ms per 3-byte message).
//
// Usage: bench_carte [writes]   (default 2000)

#include "commun/fausse_carte.h"
#include "modele/sequence.h"
#include "port/journal.h"
#include "port/port.h"
#include "port_serie/dorsal_firmata.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace moteur;
using Horloge = std::chrono::steady_clock;

namespace {

double ms(Horloge::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Repartition
{
    double mediane, centile99, maximum;
};

Repartition repartition(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto rang = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))]; };
    return {rang(0.5), rang(0.99), v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    const int ecritures = argc > 1 ? std::atoi(argv[1]) : 2000;
    FausseCarte carte;
    auto dorsal = std::make_unique<DorsalFirmata>(carte.chemin());
    if (!dorsal->ouvrir()) {
        std::fprintf(stderr, "opening failed: %s\n", dorsal->errorString().c_str());
        return 1;
    }
    carte.attendre(15);
    installerDorsal(std::move(dorsal));

    // Latency: the write returns once the system has the bytes; the board
    // side reads them a little later.
    std::vector<double> retour, arrivee;
    for (int i = 0; i < ecritures; ++i) {
        carte.oublier();
        const auto t0 = Horloge::now();
        DlPortWritePortUchar(ADRESSE_PORT, std::uint8_t(i & 0x0F));
        const auto t1 = Horloge::now();
        carte.attendre(3);
        retour.push_back(ms(t1 - t0));
        arrivee.push_back(ms(carte.instants().back() - t0));
    }
    const Repartition r = repartition(retour), a = repartition(arrivee);
    std::printf("%d writes of one 3-byte message\n", ecritures);
    std::printf("%-28s %10s %10s %10s\n", "", "median ms", "p99 ms", "max ms");
    std::printf("%-28s %10.3f %10.3f %10.3f\n", "write call returns", r.mediane, r.centile99, r.maximum);
    std::printf("%-28s %10.3f %10.3f %10.3f\n", "bytes read by the board", a.mediane, a.centile99, a.maximum);

    // Runs: step k due at start + k x delay (start: the first write's return);
    // |arrival - due| at the board's side, the last one's signed, and the
    // shortest gap between two steps as read there.
    std::printf("\nruns of 4-step cycles, timed where the board reads\n");
    std::printf("%-14s %12s %12s %12s %12s\n", "delay", "median ms", "p99 ms", "end ms", "min gap ms");
    for (const int d : {1, 2, 5, 10}) {
        const std::chrono::milliseconds delai(d);
        const int pas = 2000 / d; // about 2 s each
        carte.oublier();
        LecteurJournal lecteur(journalEcritures());
        CadenceReelle cadence;
        ArretSequence arret;
        const PlanSequence plan{{1, 2, 4, 8}, double(pas / 4), delai};
        jouerSequence(plan, cadence, arret);
        const std::size_t attendus = std::size_t(pas + 2) * 3;
        carte.attendre(attendus);
        const auto instants = carte.instants();
        // The ideal times count from the first write's return, as the run does.
        Ecriture premiere;
        lecteur.lire(&premiere, 1);
        const Horloge::time_point debut(
            std::chrono::duration_cast<Horloge::duration>(std::chrono::nanoseconds(premiere.instantNs)));
        std::vector<double> ecarts, intervalles;
        double derive = 0;
        for (std::size_t i = 0; i * 3 < instants.size(); ++i) {
            const auto t = instants[i * 3];
            const double ecart = ms(t - (debut + delai * long(i)));
            ecarts.push_back(ecart < 0 ? -ecart : ecart);
            derive = ecart;
            if (i > 0)
                intervalles.push_back(ms(t - instants[(i - 1) * 3]));
        }
        const Repartition e = repartition(ecarts);
        const double minimum = *std::min_element(intervalles.begin(), intervalles.end());
        char nom[32];
        std::snprintf(nom, sizeof nom, "%d x %d ms", pas, d);
        std::printf("%-14s %12.3f %12.3f %12.3f %12.3f\n", nom, e.mediane, e.centile99, derive, minimum);
    }
    installerDorsal(nullptr);
    return 0;
}
