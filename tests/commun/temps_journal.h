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

// Wave drive 2, 4, 3, 12, `cycles` times at `delaiMs` a step from `t`,
// closed by 0; returns the time of the 0.
inline std::int64_t ecrireOndulation(JournalEcritures &journal, std::int64_t t, int delaiMs, int cycles)
{
    for (int c = 0; c < cycles; ++c) {
        for (std::uint8_t octet : {2, 4, 3, 12}) {
            journal.consigner(octet, t);
            t += delaiMs * MS;
        }
    }
    journal.consigner(0, t);
    return t;
}

} // namespace moteur
