#pragma once
// The journal of writes: every byte that reached the data register, with the
// time at which it was written, in a ring of fixed size. The writer never
// waits for a reader: it takes no lock, allocates nothing and makes no system
// call. Each reader follows the journal at its own pace and learns how many
// writes it missed when it fell more than the ring's capacity behind.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace moteur {

// A step of a sequence run written more than half a delay after its
// deadline (a stalled machine, a slow board): the run holds it a whole delay
// and shifts the rest instead of catching up in a burst.
struct RetardPas
{
    std::uint64_t pas = 0;     // its number in the run, 1 for the first write; 0: on time
    std::int64_t retardNs = 0; // how long after its deadline it was written

    bool enRetard() const { return pas != 0; }
};

struct Ecriture
{
    std::uint64_t numero = 0;   // 0 for the first write of the program
    std::int64_t instantNs = 0; // steady clock, nanoseconds since its epoch
    std::uint8_t octet = 0;
    RetardPas retard; // empty but for a late step of a run

    bool enRetard() const { return retard.enRetard(); }
};

class JournalEcritures
{
public:
    // 2^18 writes (8 MiB): a delay-0 run writes about 4.4 million bytes a
    // second on a 2-core PC, 110 000 between two frames at most; a reader
    // polling at display rate, even three frames late, misses none.
    static constexpr std::size_t CAPACITE = std::size_t(1) << 18;

    // `capacite` is rounded up to a power of two (tests use small rings).
    explicit JournalEcritures(std::size_t capacite = CAPACITE);
    JournalEcritures(const JournalEcritures &) = delete;
    JournalEcritures &operator=(const JournalEcritures &) = delete;

    std::size_t capacite() const { return masque_ + 1; }

    // Records one write. One writer at a time (the port's lock sees to it);
    // returns true when a reader asked to be woken by the next write.
    bool consigner(std::uint8_t octet, std::int64_t instantNs, const RetardPas &retard = {});
    bool consigner(std::uint8_t octet, const RetardPas &retard = {});

    // How many writes were recorded since the start.
    std::uint64_t total() const { return total_.load(std::memory_order_acquire); }

    // Write number `numero` if it is still in the ring.
    std::optional<Ecriture> lire(std::uint64_t numero) const;
    // The last write recorded, if any.
    std::optional<Ecriture> derniere() const;

    // A reader about to sleep asks the next write to wake it. False when a
    // write came after `vues` writes meanwhile: read again instead of sleeping.
    bool demanderReveil(std::uint64_t vues) const;

    static std::int64_t maintenantNs();

private:
    // All bytes zero: never written. The ring is allocated zeroed and left
    // unconstructed, so that the system maps its pages at the first write
    // that reaches each one, not all 6 MiB at start.
    struct Case
    {
        // 2n+1 while write n is being stored, 2n+2 once it is whole; 0 for
        // an entry never written, which matches no write.
        std::atomic<std::uint64_t> sequence;
        std::atomic<std::int64_t> instantNs;
        // The byte in the low 8 bits, a late step's number above them.
        std::atomic<std::uint64_t> octetEtPas;
        std::atomic<std::int64_t> retardNs;
    };
    struct Liberation
    {
        void operator()(Case *cases) const;
    };

    std::unique_ptr<Case[], Liberation> cases_;
    std::size_t masque_;
    std::atomic<std::uint64_t> total_{0};
    mutable std::atomic<bool> reveilDemande_{false};
};

// One reader's place in a journal.
class LecteurJournal
{
public:
    // Starts after the writes already recorded.
    explicit LecteurJournal(const JournalEcritures &journal);
    // Starts at write `premiere`; those the ring no longer holds are told
    // as lost by the first lot.
    LecteurJournal(const JournalEcritures &journal, std::uint64_t premiere);

    struct Lot
    {
        std::size_t lues = 0;      // entries filled in `destination`
        std::uint64_t perdues = 0; // writes overwritten before they could be read
        std::size_t enRetard = 0;  // late steps among those read (Ecriture::enRetard)
    };
    // The next writes, oldest first, at most `place` of them. Writes lost
    // come before those read in the same lot: a lot stops at a gap.
    Lot lire(Ecriture *destination, std::size_t place);

    // Skips all the writes waiting but the `garder` newest, so that a reader
    // that fell behind goes on from the present instead of catching up
    // write by write. Returns how many it skipped (the writes overwritten
    // meanwhile included); the next lot starts after them. Nothing is read
    // twice: a reader never moves back.
    std::uint64_t sauterAuxDernieres(std::uint64_t garder);

    // True when writes are waiting to be read.
    bool enAttente() const { return journal_.total() > prochain_; }
    // How many (some of them perhaps already overwritten).
    std::uint64_t nombreEnAttente() const
    {
        const std::uint64_t total = journal_.total();
        return total > prochain_ ? total - prochain_ : 0;
    }
    std::uint64_t prochain() const { return prochain_; }

private:
    const JournalEcritures &journal_;
    std::uint64_t prochain_;
};

// The journal of the program's port (see port.h).
JournalEcritures &journalEcritures();

} // namespace moteur
