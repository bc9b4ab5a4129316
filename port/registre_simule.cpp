/*
 * Keeps the data register in memory: each write stores the byte, then counts it; reads return the
 * last byte, and nothing here ever fails.
 */
#include "port/registre_simule.h"

namespace moteur {

std::string RegistreSimule::nom() const
{
    return "registre simulé";
}

bool RegistreSimule::lireDonnees(std::uint8_t &octet)
{
    octet = valeur();
    return true;
}

bool RegistreSimule::ecrireDonnees(std::uint8_t octet)
{
    valeur_.store(octet, std::memory_order_release);
    ecritures_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

} // namespace moteur
