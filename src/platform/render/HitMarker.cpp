/*
 * Ages one marker on game time and derives its opacity from that age, while the live list holds
 * the enabled markers.
 */
#include "platform/render/HitMarker.h"

#include "platform/core/Engine.h"
#include "platform/render/LiveList.h"

#include <algorithm>

namespace zv {

const std::vector<HitMarker*>& HitMarker::Live() { return LiveList<HitMarker>::Items(); }

void HitMarker::OnEnable() { LiveList<HitMarker>::Add(*this); }

void HitMarker::OnDisable() { LiveList<HitMarker>::Remove(*this); }

void HitMarker::OnFrame() { Advance(engine().clock.deltaTime); }

void HitMarker::Show(Kind kind)
{
    kind_ = kind;
    age_ = 0.0f;
    showing_ = true;
}

float HitMarker::Alpha() const
{
    // Returning here also keeps a zero duration from being divided by.
    if (!showing_ || duration <= 0.0f) {
        return 0.0f;
    }
    // With a duration of 0.25 the fade lasts 0.125: age 0.1 gives 1.2, clamped to 1, and age 0.2
    // gives 0.4.
    const float fade = duration * 0.5f;
    return std::clamp((duration - age_) / fade, 0.0f, 1.0f);
}

void HitMarker::Advance(float delta)
{
    if (!showing_) {
        return;
    }
    age_ += delta;
    if (age_ >= duration) {
        showing_ = false;
    }
}

} // namespace zv
