// Start-up cost: from an empty process to the main window painted once, on
// the simulated register (pictures painted, controls built, load run). The
// process start itself is measured by hand with `hyperfine` (see README).
#include "fenetres/commun.h"
#include "fenetres/lancement.h"
#include "port/registre_simule.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    moteur::appliquerApparence();
    std::vector<double> durees;
    for (int essai = 0; essai < 20; ++essai) {
        auto dorsal = std::make_unique<moteur::RegistreSimule>();
        moteur::DorsalPort *actif = dorsal.get();
        moteur::installerDorsal(std::move(dorsal));
        const auto debut = std::chrono::steady_clock::now();
        {
            const moteur::FenetresDemarrage fenetres = moteur::ouvrirFenetres(actif);
            fenetres.form1->grab(); // one full paint
            const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - debut;
            durees.push_back(d.count());
        }
        moteur::installerDorsal(nullptr);
    }
    std::sort(durees.begin(), durees.end());
    std::printf("main window built, loaded and painted: min %.1f ms, median %.1f ms, max %.1f ms (20 runs)\n",
                durees.front(), durees[durees.size() / 2], durees.back());
    return 0;
}
