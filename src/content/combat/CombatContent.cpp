#include "content/combat/CombatContent.h"

#include "content/combat/CombatEffects.h"
#include "content/combat/GunTemplates.h"
#include "content/combat/MonsterTemplates.h"
#include "content/combat/TargetTemplates.h"

namespace zv {

void CombatContent::RegisterTemplates(Engine& engine)
{
    // Effects first: the bullet names the decals and the barrel's remains, and the guns name the bullet.
    const CombatEffects::Registered effects = CombatEffects::Register(engine);
    GunTemplates::Register(engine, effects.bullet);
    TargetTemplates::Register(engine);
    MonsterTemplates::Register(engine);
}

} // namespace zv
