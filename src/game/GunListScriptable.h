#pragma once

#include "game/GunScriptable.h"

#include <vector>

namespace zv {

// The gun catalogue; a gun's position here is its gun index, the only thing the menu hands a level.
struct GunListScriptable {
    std::vector<GunScriptable> guns;
};

} // namespace zv
