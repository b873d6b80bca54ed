/*
 * Moves a transform through a chain of offsets from its starting local position, each segment
 * blending linearly from from_ to to_. Begin records the origin and splits the duration into equal
 * segments; Advance steps through them, picking a new offset whenever one ends. The last segment
 * aims at zero, and Restore then writes the recorded origin back, so no rounding error remains.
 */
#include "platform/anim/Shake.h"

#include "platform/core/Quat.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

// Very short vectors give an unreliable direction, so they are drawn again; the limit of eight
// tries bounds the loop.
Vec3 RandomUnit(Random& random)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Vec3 v = random.InsideUnitSphere();
        if (v.LengthSquared() > 1e-4f) {
            return v.Normalized();
        }
    }
    return Vec3::Up();
}

Vec3 Rounded(const Vec3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

} // namespace

Shake& Shake::OnComplete(std::function<void()> callback)
{
    onComplete_ = std::move(callback);
    return *this;
}

void Shake::Begin(TweenId id, Transform& transform, const Settings& settings, Random& random)
{
    id_ = id;
    status_ = Status::Running;
    object_ = Ref<SceneObject>(transform.object());
    transform_ = &transform;
    random_ = &random;
    origin_ = transform.LocalPosition();
    strength_ = settings.strength;
    randomness_ = std::clamp(settings.randomness, 0.0f, 180.0f);
    snapping_ = settings.snapping;
    fadeOut_ = settings.fadeOut;
    elapsed_ = 0.0f;
    segment_ = 0;
    from_ = Vec3::Zero();
    to_ = Vec3::Zero();
    // Zero segments make the first Advance complete at once, before anything divides by
    // segmentSeconds_.
    if (!(settings.duration > 0.0f)) {
        segments_ = 0;
        segmentSeconds_ = 0.0f;
        return;
    }
    // vibrato is offsets per second; at least one out and one back.
    segments_ = std::max(2, static_cast<int>(static_cast<float>(std::max(settings.vibrato, 0)) * settings.duration));
    // A vibrato of 10 over 0.5 s gives 5 segments of 0.1 s each.
    segmentSeconds_ = settings.duration / static_cast<float>(segments_);
    ChooseNextOffset();
}

void Shake::Reset()
{
    object_.Reset();
    transform_ = nullptr;
    onComplete_ = nullptr;
    status_ = Status::Free;
}

// Each offset points roughly back across the start, turned by up to `randomness` degrees.
Vec3 Shake::NextDirection()
{
    if (segment_ == 0) {
        return RandomUnit(*random_);
    }
    const Vec3 back = -direction_;
    Vec3 axis = back.Cross(RandomUnit(*random_)).Normalized();
    // The cross product vanishes when the random vector is parallel to `back`; the fallback picks
    // a world axis that is clearly not parallel to it.
    if (axis.LengthSquared() < 0.5f) {
        axis = back.Cross(std::fabs(back.x) < 0.9f ? Vec3::Right() : Vec3::Up()).Normalized();
    }
    const float angle = random_->Range(-randomness_, randomness_);
    return (Quat::AngleAxis(angle, axis) * back).Normalized();
}

void Shake::ChooseNextOffset()
{
    const int target = segment_ + 1;
    if (target >= segments_) {
        to_ = Vec3::Zero();
        return;
    }
    direction_ = NextDirection();
    // With 5 segments the fading offsets are scaled by 0.8, 0.6, 0.4 and 0.2, and the fifth
    // segment returns to zero.
    const float decay = fadeOut_ ? static_cast<float>(segments_ - target) / static_cast<float>(segments_) : 1.0f;
    to_ = direction_.Scaled(strength_) * decay;
}

Shake::Progress Shake::Advance(float delta)
{
    if (!object_) {
        return Progress::Vanished;
    }
    elapsed_ += delta;
    // A long step may pass several segments: at 0.1 s each, a first step of 0.25 s passes two and
    // lands halfway through the third. Each new segment starts from the offset the last one aimed
    // at, so the path has no jumps.
    while (segment_ < segments_ && elapsed_ >= segmentSeconds_) {
        elapsed_ -= segmentSeconds_;
        from_ = to_;
        ++segment_;
        if (segment_ < segments_) {
            ChooseNextOffset();
        }
    }
    if (segment_ >= segments_) {
        Restore();
        return Progress::Complete;
    }
    const Vec3 offset = Vec3::Lerp(from_, to_, elapsed_ / segmentSeconds_);
    transform_->SetLocalPosition(origin_ + (snapping_ ? Rounded(offset) : offset));
    return Progress::Running;
}

void Shake::Restore()
{
    if (object_) {
        transform_->SetLocalPosition(origin_);
    }
}

} // namespace zv
