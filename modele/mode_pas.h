#pragma once
// How a step turns the field: the step decoder names it, the speed
// experiment plays each standard cycle of it.

#include <cstdint>

namespace moteur {

enum class ModePas : std::uint8_t { Aucun, UnePhase, DeuxPhases, DemiPas };

} // namespace moteur
