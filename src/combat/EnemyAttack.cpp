/*
 * Answers the attack clip's events with a wind-up and a blow. WindUp makes the mind on the root
 * object stand for `windUpSeconds`; Attack later measures the distance afresh, so the blow depends
 * on where the player is by then. Neither checks that the other ran: the order comes from the
 * clip.
 */
#include "combat/EnemyAttack.h"

#include "combat/EnemyAi.h"
#include "level/InteractionController.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/DamageDirection.h"

namespace zv {

void EnemyAttack::Attack()
{
    InteractionController* player = InteractionController::Instance;
    if (player == nullptr) {
        return;
    }
    if (Vec3::Distance(transform().Position(), player->playerPosition) <= killRange) {
        player->GetDamage(blowDamage);
        // The indicators get the root's position, though reach is measured from this object.
        const Vec3 attacker = object().Root().transform().Position();
        for (DamageDirection* indicator : DamageDirection::Live()) {
            indicator->RecordBlow(attacker);
        }
    }
}

void EnemyAttack::WindUp()
{
    if (voice != nullptr && windUpSound) {
        voice->PlayOneShot(windUpSound, 1.0f);
    }
    if (EnemyAi* mind = object().Root().GetComponent<EnemyAi>()) {
        mind->StandFor(windUpSeconds);
    }
}

void EnemyAttack::OnAnimationEvent(std::string_view operation)
{
    if (operation == "Attack") {
        Attack();
    } else if (operation == "WindUp") {
        WindUp();
    }
}

} // namespace zv
