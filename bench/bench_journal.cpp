// Sizing of the journal of writes: a delay-0 run on the simulated register
// (the fastest the program ever writes) while a reader polls the journal at
// display rate, as the bench view does. Prints the write rate, the most
// writes found at one poll, and how many the reader missed.
//
// Usage: bench_journal [seconds]   (default 3)

#include "modele/sequence.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace moteur;

int main(int argc, char **argv)
{
    const double secondes = argc > 1 ? std::atof(argv[1]) : 3.0;
    installerDorsal(std::make_unique<RegistreSimule>());
    LecteurJournal lecteur(journalEcritures());
    ArretSequence arret;
    CadenceReelle cadence;
    std::thread execution([&] {
        jouerSequence(PlanSequence{{2, 4, 3, 12}, 1e12, std::chrono::milliseconds(0)}, cadence, arret);
    });

    std::vector<Ecriture> lot(JournalEcritures::CAPACITE);
    std::uint64_t lues = 0, perdues = 0, plusGrandLot = 0, sondages = 0;
    double plusLongIntervalle = 0;
    const auto debut = std::chrono::steady_clock::now();
    auto precedent = debut;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count() < secondes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const auto maintenant = std::chrono::steady_clock::now();
        plusLongIntervalle = std::max(plusLongIntervalle,
                                      std::chrono::duration<double, std::milli>(maintenant - precedent).count());
        precedent = maintenant;
        std::uint64_t cePoll = 0;
        for (;;) {
            const LecteurJournal::Lot l = lecteur.lire(lot.data(), lot.size());
            lues += l.lues;
            perdues += l.perdues;
            cePoll += l.lues + l.perdues;
            if (l.lues < lot.size())
                break;
        }
        plusGrandLot = std::max(plusGrandLot, cePoll);
        ++sondages;
    }
    arret.demander();
    execution.join();
    const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    std::printf("delay-0 run: %.2f million writes/s over %.1f s\n", double(journalEcritures().total()) / duree / 1e6,
                duree);
    std::printf("reader every 16 ms: %llu polls, longest interval %.1f ms, most writes at one poll %llu "
                "(capacity %zu), missed %llu\n",
                static_cast<unsigned long long>(sondages), plusLongIntervalle,
                static_cast<unsigned long long>(plusGrandLot), JournalEcritures::CAPACITE,
                static_cast<unsigned long long>(perdues));
    installerDorsal(nullptr);
    return perdues == 0 ? 0 : 1;
}
