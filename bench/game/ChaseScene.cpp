/*
 * Builds a running fight and steps it. The constructor depends on its order: the level is edited
 * before the scenes are registered, and the chase is started before the bullets are placed, as
 * they need the player's height.
 */
#include "ChaseScene.h"

#include "ChaseSetup.h"
#include "game/GameManager.h"
#include "level/InteractionController.h"

#include <stdexcept>

namespace zv {

ChaseScene::ChaseScene(int monsters, Gun gun)
{
    LevelFile& level = world_.LargestLevel();
    ChaseSetup::Prepare(world_, level, monsters);
    world_.RegisterScenes();
    // Set after the world is built, which resets it to 0, and before Start loads the scene.
    GameManager::currentGun = CatalogueIndex(gun);
    ChaseSetup::Start(world_, level);
    volley_ = std::make_unique<BulletVolley>(engine(), level, InteractionController::Instance->playerPosition.y);
}

int ChaseScene::CatalogueIndex(Gun gun)
{
    const std::vector<GunScriptable>& guns = world_.context().catalogue.guns;
    for (std::size_t i = 0; gun == Gun::MachineGun && i < guns.size(); ++i) {
        if (guns[i].gunType == "Machine gun") {
            return static_cast<int>(i);
        }
    }
    if (gun == Gun::MachineGun) {
        throw std::runtime_error("guns.json: expected a gun with gunType \"Machine gun\"");
    }
    return 0;
}

void ChaseScene::Step()
{
    engine().RunFrame(BenchWorld::kStep);
    volley_->Refire(engine().clock.time);
}

void ChaseScene::WarmUp(float seconds)
{
    // The added half rounds to the nearest frame: 3 s at 0.02 s gives 150.
    const int frames = static_cast<int>(seconds / BenchWorld::kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

} // namespace zv
