#pragma once

#include <cstdint>
#include <string>

namespace zv {

// How one level gun of guns.json fires, and which of the looks in GunTemplates it wears.
struct GunFigures {
    std::string templateName;  // the entry's gameGun
    std::string look;
    bool automatic = false;         // fires while the control is held; otherwise once per press
    std::int32_t magazineSize = 0;  // the entry's bulletCount, which the menu's card shows too
    float secondsBetweenShots = 0.0f;  // automatic guns only
    float reloadSeconds = 0.0f;
    float firePower = 0.0f;
};

} // namespace zv
