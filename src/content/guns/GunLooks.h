#pragma once

#include "content/GunModels.h"

#include <span>
#include <string_view>

namespace zv {

// A look a gun of guns.json may name: its model, how long its kick takes, and where it sits in view.
// The hand and the menu's turntable both read these.
struct GunLook {
    std::string_view name;
    GunStyle style;
    float kickSeconds = 0.12f;
    Vec3 viewOffset;
};

class GunLooks {
public:
    static std::span<const GunLook> All();
    static const GunLook* Find(std::string_view name);
};

} // namespace zv
