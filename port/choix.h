#pragma once
// Which back end the --port option asks for.

#include "port/port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moteur {

// Carte: a board on a serial port speaking Firmata; its back end lives in
// port_serie/ (Qt Serial Port), so this layer only names it.
enum class ModePort { Auto, Simulation, Peripherique, Carte };

struct ChoixPort
{
    ModePort mode = ModePort::Auto;
    std::string chemin; // with Peripherique and Carte
};

// "auto", "simulation", a device path such as /dev/parport0, or
// "firmata:" and a serial device (/dev/ttyACM0, /dev/pts/3; COM3 on
// Windows); nullopt for anything else.
std::optional<ChoixPort> analyserChoixPort(const std::string &valeur);

// The back end for `choix`, not yet opened. Auto takes the first device that
// `lister` returns, else the simulated register. Carte gives nullptr: the
// windows layer makes that back end.
std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix,
                                        const std::function<std::vector<std::string>()> &lister);
std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix);

} // namespace moteur
