#pragma once
// A data register in memory, for PCs without a port or a bench. Writes may
// come from the sequence run's thread while a view samples the value.

#include "port/port.h"

#include <atomic>
#include <cstdint>

namespace moteur {

class RegistreSimule : public DorsalPort
{
public:
    std::string nom() const override;
    bool estSimule() const override { return true; }
    bool ouvrir() override { return true; }
    bool lireDonnees(std::uint8_t &octet) override;
    bool ecrireDonnees(std::uint8_t octet) override;
    void fermer() override {}

    // The byte on the lines, and how many writes it has seen; a view that
    // samples both can tell a rewrite of the same byte from no write.
    std::uint8_t valeur() const { return valeur_.load(std::memory_order_acquire); }
    std::uint64_t nombreEcritures() const { return ecritures_.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint8_t> valeur_{0};
    std::atomic<std::uint64_t> ecritures_{0};
};

} // namespace moteur
