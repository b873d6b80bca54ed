#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Rgba.h"

namespace zv {

enum class FogMode { Linear, Exponential };

// The scene's fog, set by whoever builds the scene and read by the renderer. It stays as set
// until someone changes it.
class FogSettings : public EngineSystem {
public:
    bool enabled = true;
    FogMode mode = FogMode::Linear;
    Rgba colour{0.05f, 0.06f, 0.07f, 1.0f};
    float start = 4.0f;     // linear: clear up to here
    float end = 35.0f;      // linear: fully fogged from here
    float density = 0.06f;  // exponential: per unit of distance

    // How much of the fog colour covers a surface at `distance`: 0 clear, 1 hidden. The shaders
    // follow the same formula.
    float FactorAt(float distance) const;
    // Past this distance the fog covers a surface wholly, drifting or not (infinite without fog):
    // what lies wholly beyond it, and does not glow of itself, need not be drawn.
    float HidesBeyond() const;
};

} // namespace zv
