#pragma once

#include "platform/core/Component.h"

namespace zv {

class SceneObject;

// A trigger volume on a moving platform: the player standing inside rides along as its child.
class Fix_elevator_fall : public Component {
public:
    bool inElevator = false;
    SceneObject* Player = nullptr;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace zv
