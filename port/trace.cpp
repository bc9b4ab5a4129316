#include "port/trace.h"

namespace moteur {

std::string ligneTrace(double millisecondes, std::uint8_t octet)
{
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.3f\t%02X", millisecondes, static_cast<unsigned>(octet));
    return tampon;
}

ObservateurEcriture observateurTrace(std::FILE *sortie, std::chrono::steady_clock::time_point debut)
{
    return [sortie, debut](std::uint8_t octet) {
        const std::chrono::duration<double, std::milli> ecoule = std::chrono::steady_clock::now() - debut;
        const std::string ligne = ligneTrace(ecoule.count(), octet);
        std::fprintf(sortie, "%s\n", ligne.c_str());
        std::fflush(sortie);
    };
}

} // namespace moteur
