/*
 * Runs the crosshair's two timed effects, the widening by shots and the reload circle, both moved
 * on by Advance once a frame.
 */
#include "platform/render/Crosshair.h"

#include "platform/core/Engine.h"
#include "platform/render/LiveList.h"

#include <algorithm>

namespace zv {

void Crosshair::OnCreate() { size_ = startSize; }

const std::vector<Crosshair*>& Crosshair::Live() { return LiveList<Crosshair>::Items(); }

void Crosshair::OnEnable() { LiveList<Crosshair>::Add(*this); }

void Crosshair::OnDisable() { LiveList<Crosshair>::Remove(*this); }

void Crosshair::OnFrame() { Advance(engine().clock.deltaTime); }

void Crosshair::NotifyShot()
{
    const float now = engine().clock.time;
    const float interval = shotsPerSecond > 0.0f ? 1.0f / shotsPerSecond : 0.0f;
    // At 8 shots a second the interval is 0.125: after a shot at 1.00, one at 1.10 is ignored and
    // leaves lastShotTime_ alone, so steady fire still widens the cross.
    if (anyShot_ && now - lastShotTime_ < interval) {
        return;
    }
    anyShot_ = true;
    lastShotTime_ = now;
    size_ += recoil;
}

void Crosshair::PlayReload()
{
    if (reloading_) {
        return;
    }
    reloading_ = true;
    visible_ = false;
    fill_ = 0.0f;
}

void Crosshair::Advance(float delta)
{
    if (size_ > startSize) {
        size_ = std::max(startSize, size_ - recoverySpeed * delta);
    }
    if (!reloading_) {
        return;
    }
    fill_ += reloadSpeed * delta;
    // A speed of 0 or less ends the reload at once; otherwise the cross would stay hidden.
    if (fill_ >= 1.0f || reloadSpeed <= 0.0f) {
        reloading_ = false;
        visible_ = true;
        fill_ = 0.0f;
        size_ = startSize;
    }
}

} // namespace zv
