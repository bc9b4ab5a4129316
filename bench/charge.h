#pragma once
// A loaded machine for the benchmarks: `stress-ng --cpu 2` (Debian's
// stress-ng) in a process group of its own. Linux only.

#include <sys/types.h>

namespace moteur {

// Started, its workers running, for at most `secondes`; 0 when it cannot start.
pid_t lancerCharge(int secondes);
// Ends it and its workers.
void arreterCharge(pid_t pid);

} // namespace moteur
