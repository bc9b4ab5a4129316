// The speed experiment's sweep as the window makes it by default: 60
// periods from 200 ms to 5 ms, five cycles, both curves, for each of the
// three standard modes, on every core (or on the number of threads given as
// the argument); the median of a few rounds.

#include "modele/balayage_vitesse.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace moteur;

int main(int argc, char **argv)
{
    const int fils = argc > 1 ? std::atoi(argv[1]) : 0;
    constexpr int TOURS = 7;
    std::vector<double> durees;
    std::uint64_t ecritures = 0;
    for (int t = 0; t < TOURS; ++t) {
        const auto debut = std::chrono::steady_clock::now();
        ecritures = 0;
        for (ModePas mode : {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas}) {
            BalayageVitesse b;
            b.sequence = sequenceDuMode(mode);
            b.fils = fils;
            const ResultatBalayage r = balayerVitesse(b);
            if (!r.erreur.empty()) {
                std::fprintf(stderr, "%s\n", r.erreur.c_str());
                return 1;
            }
            for (const PointVitesse &p : r.points)
                ecritures += p.repos.envoyes + p.rampe.envoyes;
            if (t == 0) {
                const auto ms = [&](const LimiteCourbe &l) {
                    return l.indice < 0 ? 0.0 : r.points[std::size_t(l.indice)].periode * 1000.0;
                };
                std::printf("mode %s : limite depuis le repos %.1f ms, avec rampe %.1f ms\n", libelle(mode),
                            ms(r.limiteRepos), ms(r.limiteRampe));
            }
        }
        durees.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
    }
    std::sort(durees.begin(), durees.end());
    std::printf("60 périodes x 3 modes x 2 courbes, %d fils (0 : un par coeur, %u coeurs) : médiane %.3f s (min %.3f, "
                "max %.3f) sur %d tours,"
                " %llu pas envoyés par tour\n",
                fils, std::thread::hardware_concurrency(), durees[durees.size() / 2], durees.front(), durees.back(),
                TOURS, static_cast<unsigned long long>(ecritures));
    return 0;
}
