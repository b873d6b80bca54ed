#pragma once

#include <cstdint>

namespace zv {

// A game controller's axes. Sticks read -1..1 with y up (pushed away from the player is +1);
// triggers read 0 (released) .. 1 (pulled fully).
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

} // namespace zv
