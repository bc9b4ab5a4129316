#pragma once
// Times for writes recorded by hand in a journal.

#include "port/journal.h"

#include <cstdint>

namespace moteur {

constexpr std::int64_t MS = 1'000'000;

// A time safely after any reader built by now, so that writes stamped with
// it come after the reader's start.
inline std::int64_t plusTard()
{
    return JournalEcritures::maintenantNs() + 1000 * MS;
}

} // namespace moteur
