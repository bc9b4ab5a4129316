/*
 * Keeps the last RETENUES runs, oldest first: debut appends one and drops the oldest when full,
 * and fin closes the newest.
 */
#include "modele/registre_executions.h"

#include <utility>

namespace moteur {

void RegistreExecutions::debut(std::uint64_t premiere, std::vector<std::uint8_t> pas)
{
    // Erasing and pushing move the entries, so pointers from pour and derniere go stale here.
    if (executions_.size() == RETENUES)
        executions_.erase(executions_.begin());
    executions_.push_back({premiere, ExecutionJournal::EN_COURS, std::move(pas), ++generation_});
}

void RegistreExecutions::fin(std::uint64_t fin)
{
    // A second fin, or one before any debut, changes nothing.
    if (!executions_.empty() && executions_.back().fin == ExecutionJournal::EN_COURS)
        executions_.back().fin = fin;
}

const ExecutionJournal *RegistreExecutions::pour(std::uint64_t numero) const
{
    // Newest first, so a number in several runs' ranges gives the latest run.
    for (auto e = executions_.rbegin(); e != executions_.rend(); ++e) {
        if (e->contient(numero))
            return &*e;
    }
    return nullptr;
}

const ExecutionJournal *RegistreExecutions::derniere() const
{
    return executions_.empty() ? nullptr : &executions_.back();
}

RegistreExecutions &registreExecutions()
{
    static RegistreExecutions registre;
    return registre;
}

} // namespace moteur
