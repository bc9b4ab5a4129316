#pragma once
// The playing of a cycle on the port, apart from any window: the sequence
// window runs it on a worker thread, the tests drive it with a fake clock and
// the benchmark times it. No Qt here.

#include "port/journal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace moteur {

// What one click on "Exécuter" plays, converted from the checked boxes.
struct PlanSequence
{
    std::vector<std::uint8_t> pas; // step bytes, entries 0 to L
    double cycles = 0;             // the count, unrounded: cycle c plays while c <= cycles
    std::chrono::milliseconds delai{0};
};

// A stop request that wakes a waiting run at once.
class ArretSequence
{
public:
    void demander();
    bool demande() const { return demande_.load(std::memory_order_acquire); }
    // Waits until `echeance` or a stop request; true when stopped.
    bool attendreJusqua(std::chrono::steady_clock::time_point echeance);

private:
    std::mutex verrou_;
    std::condition_variable condition_;
    std::atomic<bool> demande_{false};
};

// The clock of a run; the run keeps its own deadlines (jouerSequence).
class Cadence
{
public:
    virtual ~Cadence();
    virtual std::chrono::steady_clock::time_point maintenant() = 0;
    // Returns at `echeance`, or early with false when `arret` asks to stop.
    virtual bool attendreJusqua(std::chrono::steady_clock::time_point echeance, ArretSequence &arret) = 0;
};

// start + numero x delai, saturated at the clock's end instead of wrapping
// for counts that no run lives to see.
std::chrono::steady_clock::time_point echeancePas(std::chrono::steady_clock::time_point debut, std::uint64_t numero,
                                                  std::chrono::milliseconds delai);

// The monotonic clock of the system. The thread sleeps until `avance` before
// the deadline and spins the rest: a sleeping thread wakes tens of
// microseconds late, more on a loaded machine. With reveilsPrecis() on the
// thread, 50 us of spin keep the error well under 0.1 ms for about a third
// of the processor time of 200 us (bench/README.md).
class CadenceReelle : public Cadence
{
public:
    static constexpr std::chrono::microseconds AVANCE{50};
    explicit CadenceReelle(std::chrono::microseconds avance = AVANCE);
    std::chrono::steady_clock::time_point maintenant() override;
    bool attendreJusqua(std::chrono::steady_clock::time_point echeance, ArretSequence &arret) override;

private:
    std::chrono::microseconds avance_;
};

// For the calling thread, for as long as it lives: asks the system to wake it
// within 1 us of the time it sleeps to, not up to 50 us later (Linux's
// default). Nothing on other systems. Meant for the thread that plays a run.
void reveilsPrecis();

enum class FinSequence {
    Terminee,     // played to its end, 0 written
    Arretee,      // stopped on request, 0 written
    EchecEcriture // a write failed; nothing written after it
};

// Writes one byte to the port, with the lateness of a late step (empty
// otherwise); false when the write failed.
using EcritureOctet = std::function<bool(std::uint8_t, const RetardPas &)>;

// Plays `plan`: for each cycle the step bytes, then the first step again,
// each write followed by its wait, then 0. A stop request ends the wait in
// progress and writes 0; a failed write ends the run on the spot. Without
// `ecrire`, the bytes go to the port at ADRESSE_PORT (DlPortWritePortUchar,
// ecrirePasEnRetard for a late step).
//
// Write n (1 for the first) is due at start + (n - 1) x delay, so the time
// spent writing does not add up over a run. A write that comes more than
// half a delay after its deadline is a late step: the steps missed meanwhile
// are not written in a burst (a lost step on a motor), that write is held a
// whole delay from its end and the rest of the schedule moves with it. So
// two writes of a run are never closer than half a delay; a delay-0 run
// plays as fast as it can.
FinSequence jouerSequence(const PlanSequence &plan, Cadence &cadence, ArretSequence &arret,
                          const EcritureOctet &ecrire = {});

} // namespace moteur
