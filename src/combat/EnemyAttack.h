#pragma once

#include "platform/anim/AnimationEventListener.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zv {

class AudioClip;
class SoundSource;

// The melee hit box on a monster's model; the attack clip's events call WindUp as the monster draws
// back and Attack at the blow.
class EnemyAttack : public Component, public AnimationEventListener {
public:
    float killRange = 3.0f;
    // Health a blow costs the player at the easiest difficulty; the player's side scales it.
    std::int32_t blowDamage = 34;
    // Heard as the wind-up starts, on the monster's voice: the blow follows `windUpSeconds` later.
    SoundSource* voice = nullptr;
    std::shared_ptr<const AudioClip> windUpSound;
    float windUpSeconds = 0.0f;

    void Attack();
    // The monster snarls and stands its ground until the blow, so that a player who hears or sees
    // it coming can step out of reach.
    void WindUp();

    void OnAnimationEvent(std::string_view operation) override;
};

} // namespace zv
