#pragma once

#include "platform/anim/AnimationEventListener.h"
#include "platform/core/Component.h"

#include <string_view>

namespace zv {

// The melee hit box on a monster's model; the attack clip's event calls Attack at the blow.
class EnemyAttack : public Component, public AnimationEventListener {
public:
    float killRange = 3.0f;

    void Attack();

    void OnAnimationEvent(std::string_view operation) override;
};

} // namespace zv
