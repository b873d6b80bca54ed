#pragma once

#include "platform/core/Component.h"

namespace zv {

class SphereCollider;

// A shrinking sphere trigger that hurts and pushes every monster part entering it.
class ExplosionBehaviour : public Component {
public:
    static constexpr float kShrinkPerSecond = 2.0f;
    static constexpr int kDamage = 100;

    SphereCollider* collider = nullptr;  // the object's own sphere when not set

    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace zv
