#include "platform/render/FogSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {

float FogSettings::FactorAt(float distance) const
{
    if (!enabled) {
        return 0.0f;
    }
    if (mode == FogMode::Exponential) {
        return std::clamp(1.0f - std::exp(-density * std::max(distance, 0.0f)), 0.0f, 1.0f);
    }
    if (end <= start) {
        return distance >= end ? 1.0f : 0.0f;
    }
    return std::clamp((distance - start) / (end - start), 0.0f, 1.0f);
}

float FogSettings::HidesBeyond() const
{
    if (!enabled) {
        return std::numeric_limits<float>::infinity();
    }
    if (mode == FogMode::Exponential) {
        // Where all but a thousandth is fog: less than one step of an 8-bit colour shows through.
        return density > 0.0f ? std::log(1000.0f) / density : std::numeric_limits<float>::infinity();
    }
    return std::max(end, 0.0f);
}

} // namespace zv
