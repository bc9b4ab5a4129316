#pragma once
// A back end for tests: a register in memory that records every access and
// can be told to fail from a given access on.

#include "port/port.h"

#include <mutex>
#include <string>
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
        const bool echec = echoue();
        journal_.push_back(std::to_string(octet) + (echec ? "!" : ""));
        if (echec)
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

    // Every write in the order it came, "5" or "5!" when it failed, with
    // what the test notes itself in between (a clock's waits, say).
    std::vector<std::string> journal() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return journal_;
    }

    // From any thread.
    void noter(const std::string &entree)
    {
        std::lock_guard<std::mutex> garde(verrou_);
        journal_.push_back(entree);
    }

    void oublier()
    {
        std::lock_guard<std::mutex> garde(verrou_);
        traces_.clear();
        journal_.clear();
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
    std::vector<std::string> journal_;
    int echecAPartirDe_ = -1;
    int acces_ = 0;
};

} // namespace moteur
