/*
 * Places the camera far enough back that an upright cylinder around the turning axis fits the view
 * in height and width. Enclose derives the cylinder from a box, and Fit turns it into a position;
 * values written straight to the fields show only at the next Fit.
 */
#include "content/viewer/ViewerFraming.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

} // namespace

void ViewerFraming::Enclose(const Bounds& bounds)
{
    float reach = 0.01f;
    for (const float x : {bounds.min.x, bounds.max.x}) {
        for (const float z : {bounds.min.z, bounds.max.z}) {
            // The farthest corner from the axis sets the radius, since the box may lie off centre:
            // x from -3 to 1 and z from 0 to 4 give hypot(-3, 4) = 5.
            reach = std::max(reach, std::hypot(x, z));
        }
    }
    radius = reach;
    halfHeight = std::max(0.5f * bounds.Size().y, 0.01f);
    focus = {0.0f, bounds.Center().y, 0.0f};
    Fit();
}

void ViewerFraming::OnStart() { Fit(); }

void ViewerFraming::OnFrame()
{
    const Camera* camera = object().GetComponent<Camera>();
    if (camera != nullptr && camera->Aspect() != fittedAspect_) {
        Fit();
    }
}

void ViewerFraming::Fit()
{
    const Camera* camera = object().GetComponent<Camera>();
    if (camera == nullptr) {
        return;
    }
    fittedAspect_ = camera->Aspect();
    const float halfVertical = camera->EffectiveFieldOfView() * 0.5f * kRadiansPerDegree;
    const float tanVertical = std::tan(halfVertical) / margin;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * fittedAspect_);
    const float sinHorizontal = std::sin(halfHorizontal) / margin;
    // The top and bottom are nearest the eye at the front of the cylinder; the sides are where the
    // eye's tangents touch its circle.
    const float forHeight = halfHeight / tanVertical + radius;
    // The floor of 0.05 keeps a very narrow view from pushing the camera beyond 20 radii for the
    // width.
    const float forWidth = radius / std::max(sinHorizontal, 0.05f);
    const float distance = std::max(forHeight, forWidth);
    const Quat look = Quat::AngleAxis(pitchDegrees, Vec3::Right());
    transform().SetPositionAndRotation(focus - look * Vec3::Forward() * distance, look);
}

} // namespace zv
