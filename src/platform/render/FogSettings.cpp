#include "platform/render/FogSettings.h"

#include <algorithm>
#include <cmath>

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

} // namespace zv
