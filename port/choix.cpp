#include "port/choix.h"

#include "port/registre_simule.h"
#ifdef __linux__
#include "port/ppdev.h"
#endif
#ifdef _WIN32
#include "port/pilote_dll.h"
#endif

namespace moteur {

std::optional<ChoixPort> analyserChoixPort(const std::string &valeur)
{
    if (valeur == "auto")
        return ChoixPort{ModePort::Auto, {}};
    if (valeur == "simulation")
        return ChoixPort{ModePort::Simulation, {}};
#ifdef __linux__
    // Only parallel port devices: the option must not open any other file.
    const std::string prefixe = "/dev/parport";
    if (valeur.size() > prefixe.size() && valeur.compare(0, prefixe.size(), prefixe) == 0
        && valeur.find_first_not_of("0123456789", prefixe.size()) == std::string::npos)
        return ChoixPort{ModePort::Peripherique, valeur};
#endif
    return std::nullopt;
}

std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix,
                                        const std::function<std::vector<std::string>()> &lister)
{
    std::string chemin = choix.chemin;
    if (choix.mode == ModePort::Auto) {
        const std::vector<std::string> trouves = lister ? lister() : std::vector<std::string>{};
        if (!trouves.empty())
            chemin = trouves.front();
    }
    if (choix.mode == ModePort::Simulation || chemin.empty())
        return std::make_unique<RegistreSimule>();
#ifdef __linux__
    return std::make_unique<DorsalPpdev>(chemin);
#elif defined(_WIN32)
    // A driver DLL is on this PC: if it then fails to open, the user is told
    // why and offered the simulation rather than silently given it.
    return std::make_unique<DorsalDll>();
#else
    return std::make_unique<RegistreSimule>();
#endif
}

std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix)
{
#ifdef __linux__
    return creerDorsal(choix, peripheriquesParalleles);
#elif defined(_WIN32)
    return creerDorsal(choix, [] { return bibliothequesPresentes(); });
#else
    return creerDorsal(choix, {});
#endif
}

} // namespace moteur
