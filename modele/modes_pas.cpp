#include "modele/modes_pas.h"

namespace moteur {

const std::vector<ModeLecon> &modesLecon()
{
    // The delays to watch are three to four times the limit: each step is
    // seen to settle. The two delays round the model's limit keep the
    // margins of the README, which a loaded computer cannot flip (see the
    // tests of the step counter).
    static const std::vector<ModeLecon> modes{
        {"une-phase", "Pas entier, une phase", false, {2, 4, 3, 12}, 200, 5, 80, 50},
        {"deux-phases", "Pas entier, deux phases", false, {6, 7, 15, 14}, 200, 5, 60, 35},
        {"demi-pas", "Demi-pas", true, {2, 6, 4, 7, 3, 15, 12, 14}, 100, 5, 50, 20},
    };
    return modes;
}

const ModeLecon *modeLecon(const std::string &cle)
{
    for (const ModeLecon &m : modesLecon())
        if (m.cle == cle)
            return &m;
    return nullptr;
}

} // namespace moteur
