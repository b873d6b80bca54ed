/*
 * Keeps a pool of arcs in step with the blows behind them: arcs_[i] shows blows_[i], so both are
 * always written at the same index. RecordBlow fills a slot, and Advance then ages each showing
 * arc and aims it again from the current eye. An alpha of 0 marks a slot as free.
 */
#include "platform/render/DamageDirection.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LiveList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kToDegrees = 180.0f / std::numbers::pi_v<float>;

} // namespace

const std::vector<DamageDirection*>& DamageDirection::Live() { return LiveList<DamageDirection>::Items(); }

void DamageDirection::OnEnable() { LiveList<DamageDirection>::Add(*this); }

void DamageDirection::OnDisable() { LiveList<DamageDirection>::Remove(*this); }

void DamageDirection::OnFrame() { Advance(engine().clock.deltaTime); }

float DamageDirection::BearingOf(const Transform& eye, const Vec3& point)
{
    // The forward flattened onto the ground; looking straight up or down, the right still tells the yaw.
    Vec3 ahead = eye.Forward();
    ahead.y = 0.0f;
    if (ahead.Length() < 1e-4f) {
        const Vec3 right = eye.Right();
        // The right vector turned a quarter back: a right of (1, 0, 0) gives an ahead of (0, 0,
        // 1).
        ahead = {-right.z, 0.0f, right.x};
    }
    const Vec3 to = point - eye.Position();
    const float along = to.x * ahead.x + to.z * ahead.z;
    const float across = to.x * ahead.z - to.z * ahead.x;
    // Both terms carry the length of ahead, which cancels, so it need not be normalised. With
    // ahead (0, 0, 1), a point at +x gives across 1 and along 0: 90 degrees.
    return std::atan2(across, along) * kToDegrees;
}

void DamageDirection::RecordBlow(const Vec3& from)
{
    std::size_t slot = 0;
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
        if (arcs_[i].alpha <= 0.0f) {
            slot = i;
            break;
        }
        // No free slot so far: remember the oldest blow, which gives way if none turns up.
        if (blows_[i].age > blows_[slot].age) {
            slot = i;
        }
    }
    blows_[slot] = {from, 0.0f};
    arcs_[slot].alpha = 1.0f;
    Aim(slot);
}

void DamageDirection::Advance(float delta)
{
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
        if (arcs_[i].alpha <= 0.0f) {
            continue;
        }
        blows_[i].age += delta;
        // Worked out from the age, not lowered step by step: with a duration of 2, an age of 0.5
        // gives 0.75. A duration of 0 or less clears the arc on the next Advance.
        arcs_[i].alpha = duration > 0.0f ? std::max(0.0f, 1.0f - blows_[i].age / duration) : 0.0f;
        Aim(i);
    }
}

const Transform* DamageDirection::Eye() const
{
    if (viewer != nullptr) {
        return viewer;
    }
    const Camera* camera = Camera::Main();
    return camera != nullptr ? &camera->transform() : nullptr;
}

void DamageDirection::Aim(std::size_t index)
{
    // Without an eye the arc keeps its last bearing.
    if (const Transform* eye = Eye()) {
        arcs_[index].bearing = BearingOf(*eye, blows_[index].from);
    }
}

} // namespace zv
