#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct Template;

// One gun's catalogue record, as the menu's card shows it. The level template `gameGun` is built
// from the same entry of guns.json, so `bulletCount` is its magazine too; the rate and range are
// the card's alone.
struct GunScriptable {
    std::string gunName;
    std::string gunCountry;
    std::string originFlag;  // flag image name
    std::string gunType;
    std::string gunCode;     // suffix of the gun's unlock key
    std::int32_t gunPrice = 0;
    float bulletFireRate = 0.0f;
    float shootingRange = 0.0f;
    std::int32_t bulletCount = 0;
    const Template* menuGan = nullptr;
    const Template* gameGun = nullptr;
};

} // namespace zv
