// Placeholder, replaced by the real back end.
#include "port/ppdev.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace moteur {

AppelsPpdev appelsSysteme()
{
    return {};
}

DorsalPpdev::DorsalPpdev(std::string chemin, AppelsPpdev appels, std::chrono::milliseconds delai)
    : chemin_(std::move(chemin)), appels_(std::move(appels)), delaiRevendication_(delai)
{
}

DorsalPpdev::~DorsalPpdev() = default;

bool DorsalPpdev::ouvrir()
{
    definirErreur(ErreurPort::PeripheriqueIntrouvable, "");
    return false;
}

bool DorsalPpdev::lireDonnees(std::uint8_t &)
{
    return false;
}

bool DorsalPpdev::ecrireDonnees(std::uint8_t)
{
    return false;
}

void DorsalPpdev::fermer()
{
}

std::vector<std::string> peripheriquesParalleles()
{
    return {};
}

} // namespace moteur
