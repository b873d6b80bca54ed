/*
 * Registers the templates, loads the data files and binds each scene number to the function that
 * builds it. The steps depend on each other in that order: loading looks names up in the template
 * registry, and the scene functions run later on pointers into the loaded context.
 */
#include "content/GameContent.h"

#include "content/CatalogueLoader.h"
#include "content/LevelFileLoader.h"
#include "content/LevelScene.h"
#include "content/combat/CombatContent.h"
#include "content/menu/MenuScene.h"
#include "platform/core/Engine.h"

namespace zv {

void GameContent::RegisterTemplates(Engine& engine)
{
    LevelScene::RegisterTemplates(engine);
    CombatContent::RegisterTemplates(engine);
    MenuScene::RegisterTemplates(engine);
}

std::unique_ptr<GameContext> GameContent::Load(Engine& engine, const std::filesystem::path& assets, GameContext context)
{
    auto loaded = std::make_unique<GameContext>(std::move(context));
    // Runs before the two loaders below, which refuse a name whose template is not registered yet.
    CombatContent::RegisterDataTemplates(engine, assets);
    loaded->catalogue = CatalogueLoader::Load(assets / "guns.json", engine.templates());
    loaded->levels = LevelFileLoader::LoadFolder(assets / "levels", engine.templates());
    return loaded;
}

void GameContent::RegisterScenes(Engine& engine, const GameContext& context)
{
    const GameContext* menuContext = &context;
    engine.RegisterScene(0, [menuContext](Engine& e) { MenuScene::Build(e, *menuContext); });
    for (const LevelFile& level : context.levels) {
        // Points into context.levels, so adding to or replacing that vector afterwards can leave
        // the scene function with a dangling pointer.
        const LevelFile* file = &level;
        const GameContext* shared = &context;
        engine.RegisterScene(level.scene, [file, shared](Engine& e) { LevelScene::Build(e, *file, *shared); });
    }
}

} // namespace zv
