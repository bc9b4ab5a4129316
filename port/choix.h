#pragma once
// Which back end the --port option asks for.

#include "port/port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moteur {

enum class ModePort { Auto, Simulation, Peripherique };

struct ChoixPort
{
    ModePort mode = ModePort::Auto;
    std::string chemin; // with Peripherique
};

// "auto", "simulation" or a device path such as /dev/parport0; nullopt for
// anything else.
std::optional<ChoixPort> analyserChoixPort(const std::string &valeur);

// The back end for `choix`, not yet opened. Auto takes the first device that
// `lister` returns, else the simulated register.
std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix,
                                        const std::function<std::vector<std::string>()> &lister);
std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix);

} // namespace moteur
