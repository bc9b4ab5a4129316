#include "port/choix.h"

#include "port/registre_simule.h"
#ifdef __linux__
#include "port/ppdev.h"
#endif
#ifdef _WIN32
#include "port/pilote_dll.h"
#endif

#include <algorithm>
#include <cctype>

namespace moteur {

namespace {

// A serial device the user names after "firmata:". Opening one resets what
// is behind it, so only the system's serial device names pass, never a
// file elsewhere.
bool estPeripheriqueSerie(const std::string &chemin)
{
#ifdef _WIN32
    // COM1 ... COM256, as Windows names them (case does not matter there).
    if (chemin.size() < 4 || chemin.size() > 6)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(chemin[i])) != "COM"[i])
            return false;
    return chemin[3] != '0' && chemin.find_first_not_of("0123456789", 3) == std::string::npos;
#else
    const std::string prefixe = "/dev/";
    if (chemin.size() <= prefixe.size() || chemin.compare(0, prefixe.size(), prefixe) != 0)
        return false;
    // Components of letters, digits, '_', '-', '.', never "." or "..".
    std::size_t debut = prefixe.size();
    while (debut <= chemin.size()) {
        const std::size_t fin = std::min(chemin.find('/', debut), chemin.size());
        const std::string partie = chemin.substr(debut, fin - debut);
        if (partie.empty() || partie == "." || partie == "..")
            return false;
        for (const char c : partie)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
                return false;
        debut = fin + 1;
    }
    return true;
#endif
}

} // namespace

std::optional<ChoixPort> analyserChoixPort(const std::string &valeur)
{
    const std::string carte = "firmata:";
    if (valeur.compare(0, carte.size(), carte) == 0) {
        const std::string chemin = valeur.substr(carte.size());
        if (estPeripheriqueSerie(chemin))
            return ChoixPort{ModePort::Carte, chemin};
        return std::nullopt;
    }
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

std::unique_ptr<DorsalPort> creerDorsal(const ChoixPort &choix, const std::function<std::vector<std::string>()> &lister)
{
    std::string chemin = choix.chemin;
    if (choix.mode == ModePort::Auto) {
        const std::vector<std::string> trouves = lister ? lister() : std::vector<std::string>{};
        if (!trouves.empty())
            chemin = trouves.front();
    }
    if (choix.mode == ModePort::Carte)
        return nullptr;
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
