#pragma once

#include "platform/core/EngineSystem.h"

namespace zv {

// The red screen overlay of a hurt player. Two process-wide values drive it: the splash
// intensity, raised by each blow (past 1 when blows come quickly) and lowered here over time, and
// the floor intensity, which the game sets from the player's health and this class never fades.
// Added to the engine, it fades the splash in LateFrame; nothing else should call Update.
class BloodOverlay : public EngineSystem {
public:
    static inline float splashIntensity = 0.0f;
    static inline float floorIntensity = 0.0f;

    float fadePerSecond = 1.0f;

    // Lowers the splash intensity by fadePerSecond × delta, never below 0.
    void Update(float delta);
    // What the renderer draws: max(splash, floor) within [0, 1].
    static float DrawnStrength();

    void LateFrame(float delta) override { Update(delta); }
    // A new scene starts unhurt: blood from a lost level must not stay over the menu.
    void SceneUnloaded() override;
};

} // namespace zv
