/*
 * Works out leg lengths and joint positions from a monster's figures; points given in the model's
 * space are taken into the body's by undoing the lean about its pivot.
 */
#include "content/art/CreatureShape.h"

#include "platform/core/Quat.h"

#include <cmath>
#include <numbers>

namespace zv {

float CreatureShape::LegSegment() const
{
    const float bend = kneeBend * std::numbers::pi_v<float> / 180.0f;
    // Both segments tilt by the bend, so together they rise 2·cos(bend) segments: 0.8 m at 60°
    // needs 0.8 each.
    return (hip.y - ankleHeight) / (2.0f * std::cos(bend));
}

Vec3 CreatureShape::HeadInBody() const
{
    return Quat::AngleAxis(lean, Vec3::Right()).Inverse() * (head - bodyPivot);
}

Vec3 CreatureShape::ShoulderInBody() const
{
    return Quat::AngleAxis(lean, Vec3::Right()).Inverse() * (shoulder - bodyPivot);
}

Vec3 CreatureShape::JawHinge() const { return Vec3{0.0f, -0.5f, -0.1f} * headRadius; }

} // namespace zv
