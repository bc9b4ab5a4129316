#pragma once
// A back end for tests: a register in memory that records every access and
// can be told to fail from a given access on.

#include "port/port.h"

#include <mutex>
#include <vector>

namespace moteur {

class FauxDorsal : public DorsalPort
{
public:
    enum class Acces { Lecture, Ecriture };
    struct Trace
    {
        Acces acces;
        std::uint8_t octet;
    };

    explicit FauxDorsal(std::uint8_t initial = 0) : registre_(initial) {}

    std::string nom() const override { return "/dev/parport-test"; }
    bool ouvrir() override { return true; }
    void fermer() override {}

    bool lireDonnees(std::uint8_t &octet) override
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (echoue())
            return false;
        octet = registre_;
        traces_.push_back({Acces::Lecture, octet});
        return true;
    }

    bool ecrireDonnees(std::uint8_t octet) override
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (echoue())
            return false;
        registre_ = octet;
        traces_.push_back({Acces::Ecriture, octet});
        return true;
    }

    // Counting from this call, access number `n` (0 = the next one) and all
    // later ones fail with an I/O error.
    void echouerAPartirDe(int n)
    {
        std::lock_guard<std::mutex> garde(verrou_);
        echecAPartirDe_ = n;
        acces_ = 0;
    }

    std::uint8_t registre() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return registre_;
    }

    std::vector<Trace> traces() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return traces_;
    }

    std::vector<int> ecritures() const
    {
        std::vector<int> octets;
        for (const Trace &t : traces())
            if (t.acces == Acces::Ecriture)
                octets.push_back(t.octet);
        return octets;
    }

    void oublier()
    {
        std::lock_guard<std::mutex> garde(verrou_);
        traces_.clear();
    }

private:
    bool echoue()
    {
        if (echecAPartirDe_ < 0 || acces_++ < echecAPartirDe_)
            return false;
        definirErreur(ErreurPort::ErreurEntreeSortie, "erreur d'entrée-sortie (Input/output error)");
        return true;
    }

    mutable std::mutex verrou_;
    std::uint8_t registre_;
    std::vector<Trace> traces_;
    int echecAPartirDe_ = -1;
    int acces_ = 0;
};

} // namespace moteur
