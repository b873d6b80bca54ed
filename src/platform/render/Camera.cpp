/*
 * Converts between world space, viewport units and pixels, and builds the matching matrices. Rays
 * and point conversions all go through ViewDirection, which takes its width and height from
 * EffectiveFieldOfView and Aspect, as the projection does, so picking agrees with what is drawn.
 * Enabling and disabling keep the camera in the live list that Main searches.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

void Camera::SetViewportSize(Vec2 pixels)
{
    // At least one pixel each way, so that Aspect and ScreenPointToRay never divide by zero.
    viewportSize_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

Camera* Camera::Main()
{
    for (Camera* camera : Live()) {
        if (camera->object().CompareTag(kMainTag)) {
            return camera;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::Live() { return LiveList<Camera>::Items(); }

void Camera::OnEnable() { LiveList<Camera>::Add(*this); }

void Camera::OnDisable() { LiveList<Camera>::Remove(*this); }

float Camera::EffectiveFieldOfView() const
{
    const float acrossShorterSide = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float aspect = Aspect();
    if (aspect >= 1.0f || aspect <= 0.0f) {
        return acrossShorterSide;
    }
    const float halfRadians = acrossShorterSide * std::numbers::pi_v<float> / 360.0f;
    // Widens the vertical angle so that the horizontal one stays as asked: 60 degrees at aspect
    // 0.5 gives atan(0.577 / 0.5), about 49.1, doubled to 98.2.
    const float vertical = std::atan(std::tan(halfRadians) / aspect) * 360.0f / std::numbers::pi_v<float>;
    return std::clamp(vertical, 1.0f, 179.0f);
}

Vec3 Camera::ViewDirection(Vec2 viewport) const
{
    const float halfHeight = std::tan(EffectiveFieldOfView() * std::numbers::pi_v<float> / 360.0f);
    const float halfWidth = halfHeight * Aspect();
    return {(viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, 1.0f};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const
{
    const Transform& t = transform();
    return {t.Position(), (t.Rotation() * ViewDirection(viewport)).Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const
{
    return ViewportPointToRay({pixels.x / viewportSize_.x, pixels.y / viewportSize_.y});
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const
{
    const Transform& t = transform();
    // The direction has depth 1 and is not normalised, so scaling it by z gives a depth along the
    // forward, not a length along the ray.
    return t.Position() + t.Rotation() * (ViewDirection({viewport.x, viewport.y}) * viewport.z);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const
{
    const Transform& t = transform();
    const Vec3 local = t.Rotation().Inverse() * (world - t.Position());
    const Vec3 unit = ViewDirection({1.0f, 1.0f});  // half-extents of the view at depth 1
    const float depth = std::fabs(local.z) > 1e-9f ? local.z : 1e-9f;
    return {(local.x / (depth * unit.x) + 1.0f) * 0.5f, (local.y / (depth * unit.y) + 1.0f) * 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const
{
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * viewportSize_.x, v.y * viewportSize_.y, v.z};
}

Mat4 Camera::ViewMatrix() const
{
    const Transform& t = transform();
    return Mat4::View(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix() const
{
    return Mat4::Perspective(EffectiveFieldOfView(), Aspect(), nearPlane, farPlane);
}

} // namespace zv
