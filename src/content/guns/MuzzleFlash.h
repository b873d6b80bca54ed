#pragma once

#include "platform/core/Component.h"

namespace zv {

class Engine;
class SceneObject;
class Transform;

// The flash at the muzzle: a burst of sparks, a brief point light and a bright star of blades that
// turns to a new angle and size at every shot, so a burst of fire never shows the same flash twice
// running. The shooter switches the object on at each shot; the sparks switch it off when they die.
class MuzzleFlash : public Component {
public:
    static SceneObject& Build(Engine& engine, Transform& barrelEnd, bool pistol);

    int Shots() const { return shots_; }

    void OnEnable() override;

private:
    Transform* star_ = nullptr;
    float starSize_ = 1.0f;
    int shots_ = 0;
};

} // namespace zv
