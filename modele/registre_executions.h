#pragma once
// The runs, by the numbers of their writes in the journal of writes: the
// timing diagram numbers the steps and lists the phases from it. Kept on the
// interface thread by the run's controller.

#include <cstdint>
#include <limits>
#include <vector>

namespace moteur {

struct ExecutionJournal
{
    static constexpr std::uint64_t EN_COURS = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t premiere = 0;    // number of the run's first write
    std::uint64_t fin = EN_COURS;  // number after its last write, EN_COURS while it plays
    std::vector<std::uint8_t> pas; // the cycle's step bytes
    std::uint64_t generation = 0;  // grows with each run

    bool contient(std::uint64_t numero) const { return numero >= premiere && numero < fin; }
};

// The last runs, oldest first (a bounded few: a reader more runs behind
// than that numbers no steps).
class RegistreExecutions
{
public:
    static constexpr std::size_t RETENUES = 16;

    void debut(std::uint64_t premiere, std::vector<std::uint8_t> pas);
    void fin(std::uint64_t fin);

    // The run that wrote write `numero`, if it is still known; valid until
    // the next run starts.
    const ExecutionJournal *pour(std::uint64_t numero) const;
    const ExecutionJournal *derniere() const;

private:
    std::vector<ExecutionJournal> executions_;
    std::uint64_t generation_ = 0;
};

// The program's runs.
RegistreExecutions &registreExecutions();

} // namespace moteur
