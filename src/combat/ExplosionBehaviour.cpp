/*
 * Deals blast damage through a trigger sphere that loses 2 units of radius a second, so one of
 * radius 6 is gone after 3 seconds. Start sends a single rumble based on the player's distance.
 */
#include "combat/ExplosionBehaviour.h"

#include "combat/EnemyAi.h"
#include "level/InteractionController.h"
#include "level/RumbleCues.h"
#include "platform/core/Engine.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <string_view>

namespace zv {

void ExplosionBehaviour::OnCreate()
{
    if (collider == nullptr) {
        collider = object().GetComponent<SphereCollider>();
    }
}

void ExplosionBehaviour::OnStart()
{
    if (const InteractionController* player = InteractionController::Instance) {
        RumbleCues::Explosion(engine(), Vec3::Distance(transform().Position(), player->playerPosition));
    }
}

// Stops at zero rather than below it: a sphere of negative radius is no shape at all.
void ExplosionBehaviour::OnFrame()
{
    if (collider != nullptr && collider->radius > 0.0f) {
        collider->SetRadius(std::max(0.0f, collider->radius - kShrinkPerSecond * engine().clock.deltaTime));
    }
}

void ExplosionBehaviour::OnTriggerEnter(Collider& other)
{
    const std::string_view tag = other.object().tag;
    if (tag != "MonsterBody" && tag != "MonsterHead" && tag != "MonsterOffset") {
        return;
    }
    // Several parts of one monster can enter, and each reports to the same root.
    if (EnemyAi* monster = other.object().Root().GetComponent<EnemyAi>()) {
        // Damage comes before the push: 100 kills a ragdoll of default health and frees its bodies
        // for the force.
        monster->GetDamage(kDamage, false);
        monster->AddExplosion(transform().Position());
    }
}

} // namespace zv
