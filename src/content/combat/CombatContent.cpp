#include "content/combat/CombatContent.h"

#include "content/DataError.h"
#include "content/GunFiguresLoader.h"
#include "content/MonsterFileLoader.h"
#include "content/combat/CombatEffects.h"
#include "content/combat/GunTemplates.h"
#include "content/combat/MonsterTemplates.h"
#include "content/combat/TargetTemplates.h"
#include "platform/core/Engine.h"

namespace zv {

void CombatContent::RegisterTemplates(Engine& engine)
{
    // Effects first: the bullet names the decals and the barrel's remains, and the guns name the bullet.
    CombatEffects::Register(engine);
    TargetTemplates::Register(engine);
    try {
        RegisterDataTemplates(engine, ZORVANE_SHIPPED_ASSETS);
    } catch (const DataError&) {
        // The game reads its data folder next and reports the file there; whoever reads no folder
        // finds these templates missing.
    }
}

void CombatContent::RegisterDataTemplates(Engine& engine, const std::filesystem::path& assets)
{
    const std::vector<GunFigures> guns = GunFiguresLoader::Load(assets / "guns.json");
    const std::vector<MonsterFigures> monsters = MonsterFileLoader::Load(assets / "monsters.json");
    GunTemplates::Register(engine, engine.templates().Find(kBullet), guns);
    MonsterTemplates::Register(engine, monsters);
}

} // namespace zv
