#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace zv {

// The aiming cross of the HUD. Each accepted shot widens it by `recoil` pixels, at most one per
// 1 / shotsPerSecond seconds; it narrows back to `startSize` at `recoverySpeed` pixels a second.
// A reload hides it while a circle fills from 0 to 1 at `reloadSpeed` per second, then shows it
// at its starting size. It keeps time by the game clock, on its own frame callback.
class Crosshair : public Component {
public:
    float startSize = 48.0f;      // pixels across
    float recoil = 14.0f;         // pixels per accepted shot
    float shotsPerSecond = 8.0f;  // at most this many shots widen it each second
    float recoverySpeed = 90.0f;  // pixels per second
    float reloadSpeed = 0.9f;     // fill per second

    // A shot inside the shot interval of the last accepted one is ignored.
    void NotifyShot();
    // Ignored while a reload is already running.
    void PlayReload();

    float CurrentSize() const { return size_; }
    bool IsVisible() const { return visible_; }
    bool IsReloading() const { return reloading_; }
    // 0 to 1 while reloading; 0 otherwise.
    float ReloadFill() const { return fill_; }

    // Moves the widget on by `delta` game seconds; the frame callback calls it.
    void Advance(float delta);

    // Enabled crosshairs on active objects, for the renderer.
    static const std::vector<Crosshair*>& Live();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    float size_ = 0.0f;
    float lastShotTime_ = 0.0f;
    float fill_ = 0.0f;
    bool anyShot_ = false;
    bool visible_ = true;
    bool reloading_ = false;
};

} // namespace zv
