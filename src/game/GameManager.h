#pragma once

#include <cstdint>

namespace zv {

// The one selection that crosses from the menu scene into a level: the catalogue index of the gun.
// It lives as long as the process and is never stored.
struct GameManager {
    static inline std::int32_t currentGun = 0;
};

} // namespace zv
