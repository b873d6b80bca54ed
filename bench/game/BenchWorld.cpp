/*
 * Sets up a game without the application around it, so that benchmarks can load scenes and step
 * frames themselves. The constructor builds the engine, its systems and templates, and then the
 * context with the level files. Callers may edit those levels, then call RegisterScenes, and after
 * that Load and Frames.
 */
#include "BenchWorld.h"

#include "app/AppConfig.h"
#include "content/GameContent.h"
#include "game/GameManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"

#include <stdexcept>
#include <string>

namespace zv {

BenchWorld::BenchWorld(std::uint64_t seed) : engine_(std::make_unique<Engine>(seed))
{
    EngineSetup::AddStandardSystems(*engine_);
    engine_->AddSystem(PreferenceStore::OpenInMemory());
    GameContent::RegisterTemplates(*engine_);
    context_ = GameContent::Load(*engine_, Assets(), ConfiguredContext());
    // The current gun is static and outlives a world, so it is reset here; otherwise the choice of
    // an earlier benchmark would carry over.
    GameManager::currentGun = 0;
}

BenchWorld::~BenchWorld()
{
    // The engine goes first because its scenes use the context.
    engine_.reset();
    context_.reset();
}

std::filesystem::path BenchWorld::Assets() { return ZORVANE_BENCH_ASSETS; }

GameContext BenchWorld::ConfiguredContext()
{
    const AppConfig::Result loaded = AppConfig::Load(Assets() / "config.json");
    if (!loaded.config) {
        throw std::runtime_error(loaded.error);
    }
    return loaded.config->ToGameContext();
}


LevelFile& BenchWorld::Level(int scene)
{
    for (LevelFile& level : context_->levels) {
        if (level.scene == scene) {
            return level;
        }
    }
    throw std::runtime_error("no shipped level file has scene number " + std::to_string(scene));
}

LevelFile& BenchWorld::LargestLevel()
{
    if (context_->levels.empty()) {
        throw std::runtime_error(Assets().string() + "/levels: expected at least one level file");
    }
    LevelFile* largest = &context_->levels.front();
    for (LevelFile& level : context_->levels) {
        // The strict comparison keeps the first of several equally large levels, so the choice is
        // stable for a given order.
        if (level.geometry.size() > largest->geometry.size()) {
            largest = &level;
        }
    }
    return *largest;
}

std::vector<int> BenchWorld::LevelScenes() const
{
    std::vector<int> scenes;
    for (const LevelFile& level : context_->levels) {
        scenes.push_back(level.scene);
    }
    return scenes;
}

void BenchWorld::RegisterScenes()
{
    GameContent::RegisterScenes(*engine_, *context_);
    engine_->RegisterScene(kEmptyScene, [](Engine&) {});
}

void BenchWorld::Load(int scene)
{
    engine_->LoadSceneNow(scene);
    engine_->RunFrame(kStep);
}

void BenchWorld::Frames(int count, float delta)
{
    for (int i = 0; i < count; ++i) {
        engine_->RunFrame(delta);
    }
}

} // namespace zv
