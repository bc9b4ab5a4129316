#include "port/journal.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace moteur {

namespace {

constexpr std::uint64_t PAS_MAXIMAL = (std::uint64_t(1) << 56) - 1;

std::size_t puissanceDeDeux(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

std::int64_t JournalEcritures::maintenantNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A lock-free atomic holds its value as plain bytes: zero bytes are 0.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free
              && std::atomic<std::uint8_t>::is_always_lock_free);
static_assert(std::is_trivially_destructible_v<std::atomic<std::uint64_t>>);

namespace {

// Zeroed memory the system hands out page by page as it is first touched
// (a large calloc is a fresh mapping: nothing is written to it).
template <typename T>
T *tableauZero(std::size_t n)
{
    void *memoire = std::calloc(n, sizeof(T));
    if (!memoire)
        throw std::bad_alloc();
    T *t = static_cast<T *>(memoire);
    // Where the atomics' constructor does work (C++20 value-initialises
    // them), it writes the zeros again: correct, only slower to start.
    if constexpr (!std::is_trivially_default_constructible_v<T>)
        for (std::size_t i = 0; i < n; ++i)
            new (t + i) T;
    return t;
}

} // namespace

void JournalEcritures::Liberation::operator()(Case *cases) const
{
    std::free(cases);
}

JournalEcritures::JournalEcritures(std::size_t capacite)
    : cases_(tableauZero<Case>(puissanceDeDeux(capacite < 2 ? 2 : capacite))),
      masque_(puissanceDeDeux(capacite < 2 ? 2 : capacite) - 1)
{
    static_assert(std::is_trivially_destructible_v<Case>);
}

bool JournalEcritures::consigner(std::uint8_t octet, const RetardPas &retard)
{
    return consigner(octet, maintenantNs(), retard);
}

bool JournalEcritures::consigner(std::uint8_t octet, std::int64_t instantNs, const RetardPas &retard)
{
    const std::uint64_t n = total_.load(std::memory_order_relaxed);
    Case &c = cases_[n & masque_];
    // A seqlock per entry: a reader that sees the same even sequence before
    // and after its read knows the entry was not overwritten meanwhile. The
    // data are stored with release, so a reader that sees new data also
    // sees the odd sequence stored before them (no fences: the thread
    // sanitizer does not follow them).
    c.sequence.store(2 * n + 1, std::memory_order_relaxed);
    c.instantNs.store(instantNs, std::memory_order_release);
    // 56 bits of step number: more than any run of 1 ms steps lives to see.
    const std::uint64_t pas = std::min<std::uint64_t>(retard.pas, PAS_MAXIMAL);
    c.octetEtPas.store(pas << 8 | octet, std::memory_order_release);
    c.retardNs.store(pas != 0 ? retard.retardNs : 0, std::memory_order_release);
    c.sequence.store(2 * n + 2, std::memory_order_release);
    // Sequentially consistent with demanderReveil(): either the reader sees
    // this write, or this writer sees its request.
    total_.store(n + 1, std::memory_order_seq_cst);
    return reveilDemande_.load(std::memory_order_seq_cst) && reveilDemande_.exchange(false, std::memory_order_seq_cst);
}

std::optional<Ecriture> JournalEcritures::lire(std::uint64_t numero) const
{
    const Case &c = cases_[numero & masque_];
    const std::uint64_t attendue = 2 * numero + 2;
    if (c.sequence.load(std::memory_order_acquire) != attendue)
        return std::nullopt;
    const std::int64_t instantNs = c.instantNs.load(std::memory_order_acquire);
    const std::uint64_t octetEtPas = c.octetEtPas.load(std::memory_order_acquire);
    const std::int64_t retardNs = c.retardNs.load(std::memory_order_acquire);
    if (c.sequence.load(std::memory_order_relaxed) != attendue)
        return std::nullopt;
    return Ecriture{numero, instantNs, std::uint8_t(octetEtPas & 0xFF), RetardPas{octetEtPas >> 8, retardNs}};
}

std::optional<Ecriture> JournalEcritures::derniere() const
{
    // Retried: only a writer that laps the whole ring meanwhile can fail it.
    for (;;) {
        const std::uint64_t n = total();
        if (n == 0)
            return std::nullopt;
        if (const std::optional<Ecriture> e = lire(n - 1))
            return e;
    }
}

bool JournalEcritures::demanderReveil(std::uint64_t vues) const
{
    reveilDemande_.store(true, std::memory_order_seq_cst);
    if (total_.load(std::memory_order_seq_cst) != vues) {
        reveilDemande_.store(false, std::memory_order_relaxed);
        return false;
    }
    return true;
}

LecteurJournal::LecteurJournal(const JournalEcritures &journal) : journal_(journal), prochain_(journal.total())
{
}

LecteurJournal::LecteurJournal(const JournalEcritures &journal, std::uint64_t premiere)
    : journal_(journal), prochain_(std::min(premiere, journal.total()))
{
}

std::uint64_t LecteurJournal::sauterAuxDernieres(std::uint64_t garder)
{
    const std::uint64_t total = journal_.total();
    if (total <= prochain_ || total - prochain_ <= garder)
        return 0;
    const std::uint64_t saut = total - garder - prochain_;
    prochain_ = total - garder;
    return saut;
}

LecteurJournal::Lot LecteurJournal::lire(Ecriture *destination, std::size_t place)
{
    Lot lot;
    const std::uint64_t capacite = journal_.capacite();
    while (lot.lues < place) {
        const std::uint64_t total = journal_.total();
        if (prochain_ >= total)
            break;
        // Entries older than one ring were overwritten: count them and move
        // on, at the start of a lot so that the loss shows where it was.
        if (total - prochain_ > capacite) {
            if (lot.lues != 0)
                break;
            lot.perdues += total - capacite - prochain_;
            prochain_ = total - capacite;
        }
        if (const std::optional<Ecriture> e = journal_.lire(prochain_)) {
            destination[lot.lues++] = *e;
            lot.enRetard += e->enRetard() ? 1 : 0;
            ++prochain_;
        } else {
            if (lot.lues != 0)
                break;
            // Overwritten between the two loads: the writer has lapped this
            // entry, so it and those before the new oldest are lost.
            const std::uint64_t apres = journal_.total();
            const std::uint64_t plusAncienne = apres > capacite ? apres - capacite : 0;
            const std::uint64_t saut = plusAncienne > prochain_ ? plusAncienne - prochain_ : 1;
            lot.perdues += saut;
            prochain_ += saut;
        }
    }
    return lot;
}

} // namespace moteur
