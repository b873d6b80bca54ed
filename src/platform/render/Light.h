#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rgba.h"

#include <vector>

namespace zv {

enum class LightKind { Ambient, Directional, Point, Spot };

// A light on its object: directional and spot lights shine along the transform's forward; point
// and spot lights reach `range` units. The torch is a spot light on a child of the camera, so it
// turns with the view.
class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 40.0f;  // the whole cone, degrees

    static const std::vector<Light*>& Live();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace zv
