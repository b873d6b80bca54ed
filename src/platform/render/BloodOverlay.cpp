/*
 * Fades the splash and combines it with the floor into the strength the renderer draws.
 */
#include "platform/render/BloodOverlay.h"

#include <algorithm>

namespace zv {

void BloodOverlay::Update(float delta)
{
    // A negative delta counts as 0, so it cannot raise the splash.
    splashIntensity = std::max(0.0f, splashIntensity - fadePerSecond * std::max(delta, 0.0f));
}

float BloodOverlay::DrawnStrength() { return std::clamp(std::max(splashIntensity, floorIntensity), 0.0f, 1.0f); }

void BloodOverlay::SceneUnloaded()
{
    splashIntensity = 0.0f;
    floorIntensity = 0.0f;
}

} // namespace zv
