#pragma once
// --trace: one line for every byte written to the port, printed by a thread
// of its own that follows the journal of writes, so a slow, full or closed
// output never holds up a write, a wait or a stop.

#include "port/journal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace moteur {

// "1000.250": milliseconds with three decimals, rounded to the microsecond,
// with a point whatever the process's locale.
std::string texteMillisecondes(std::int64_t nanosecondes);
// "1000.250\t0F": milliseconds since start with three decimals, a tab, the
// byte in two upper-case hexadecimal digits.
std::string ligneTrace(std::int64_t nanosecondes, std::uint8_t octet);
// "# 12 écritures perdues": writes that went by while the output lagged more
// than the journal's capacity behind.
std::string lignePertes(std::uint64_t perdues);
// "# pas 8 en retard de 1500.000 ms": printed before the line of a step of a
// run written late (RetardPas), with its number in the run.
std::string ligneRetard(const RetardPas &retard);

class Trace
{
public:
    // Prints every write recorded from now on to descriptor `sortie`, timed
    // from `debut`; a French line goes to `erreurs` if the output fails.
    Trace(int sortie, std::chrono::steady_clock::time_point debut, const JournalEcritures &journal, int erreurs = 2);
    // Prints what is left (for a second at most if the output is stuck).
    ~Trace();
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    // False once the output has failed: the trace has stopped.
    bool active() const { return active_.load(std::memory_order_acquire); }
    // Lines printed so far (loss lines included).
    std::uint64_t lignesEcrites() const { return lignes_.load(std::memory_order_acquire); }

    // How long the thread waits for new writes between two looks.
    static constexpr std::chrono::milliseconds PERIODE{10};

private:
    void boucle();
    // Writes `texte` whole; false when the output failed, or stayed stuck
    // for a second after the end was asked for.
    bool ecrire(const std::string &texte);
    bool arretDemande();
    void echec(int erreur);

    int sortie_;
    int erreurs_;
    std::int64_t debutNs_;
    LecteurJournal lecteur_;
    std::atomic<bool> active_{true};
    std::atomic<std::uint64_t> lignes_{0};
    std::mutex verrou_;
    std::condition_variable condition_;
    bool arret_ = false;
    std::thread fil_;
};

} // namespace moteur
