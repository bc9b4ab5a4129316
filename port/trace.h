#pragma once
// --trace: one line on standard output for every byte written to the port.

#include "port/port.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace moteur {

// "1000.250\t0F": milliseconds since start with three decimals, a tab, the
// byte in two upper-case hexadecimal digits.
std::string ligneTrace(double millisecondes, std::uint8_t octet);

// An observer that prints ligneTrace() for each write to `sortie`, timed
// from `debut`, and flushes at once so a pipe sees each step as it happens.
ObservateurEcriture observateurTrace(std::FILE *sortie, std::chrono::steady_clock::time_point debut);

} // namespace moteur
