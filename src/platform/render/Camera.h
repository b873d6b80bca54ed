#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/render/Mat4.h"
#include "platform/core/Rgba.h"

#include <string_view>
#include <vector>

namespace zv {

// A perspective eye on its object's transform, looking along the transform's forward (+z) with
// +y up and +x right. Screen points are pixels from the bottom-left corner of the viewport;
// viewport points run 0..1 across it. Every query reads the current fields, so a change of the
// field of view shows in the next ray.
class Camera : public Component {
public:
    static constexpr std::string_view kMainTag = "MainCamera";

    // Degrees across the viewport's shorter side: vertical on a landscape screen, horizontal on a
    // portrait one, so a phone held upright still sees the gun in the hand. The zoom moves it by 10.
    float fieldOfView = 60.0f;
    float nearPlane = 0.05f;
    float farPlane = 500.0f;
    Rgba background{0.02f, 0.02f, 0.03f, 1.0f};

    // The window's drawable size in pixels, shared by every camera; the app sets it.
    static Vec2 ViewportSize() { return viewportSize_; }
    static void SetViewportSize(Vec2 pixels);

    // The first camera, in the order they came alive, that is active, enabled and tagged
    // "MainCamera"; nullptr when there is none.
    static Camera* Main();
    static const std::vector<Camera*>& Live();

    float Aspect() const { return viewportSize_.x / viewportSize_.y; }
    // The vertical field of view the projection uses, kept inside (1, 179) degrees so that a zoom
    // pushed too far cannot break it.
    float EffectiveFieldOfView() const;

    Ray ScreenPointToRay(Vec2 pixels) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // (vx, vy) in 0..1 across the viewport, z the distance in front of the camera along its forward.
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // x, y in viewport units (0..1) or pixels; z the distance in front of the camera, negative
    // for points behind it (whose x and y are then mirrored and should not be drawn).
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The view-space direction (not unit) through a viewport point, at depth 1.
    Vec3 ViewDirection(Vec2 viewport) const;

    static inline Vec2 viewportSize_{1280.0f, 720.0f};
};

} // namespace zv
