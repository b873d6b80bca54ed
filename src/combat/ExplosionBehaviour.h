#pragma once

#include "platform/core/Component.h"

namespace zv {

class SphereCollider;

// A shrinking sphere trigger that hurts and pushes every monster part entering it. The player feels
// it go off, the more the nearer.
class ExplosionBehaviour : public Component {
public:
    static constexpr float kShrinkPerSecond = 2.0f;
    static constexpr int kDamage = 100;

    SphereCollider* collider = nullptr;  // the object's own sphere when not set

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace zv
