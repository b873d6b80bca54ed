#pragma once

#include "content/GameContext.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace zv {

struct AppConfig;

// A started game for the benchmarks: an engine with every standard system and an in-memory
// preference store, every template registered, the catalogue and the shipped level files loaded.
// Level files may be edited until RegisterScenes; the scenes read them when they are built.
class BenchWorld {
public:
    static constexpr float kStep = 0.02f;
    // A scene with no objects: what a level is unloaded into between timed loads.
    static constexpr int kEmptyScene = 9999;

    explicit BenchWorld(std::uint64_t seed = 7);
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    static std::filesystem::path Assets();
    // The context the program makes from assets/config.json.
    static GameContext ConfiguredContext();

    Engine& engine() { return *engine_; }
    GameContext& context() { return *context_; }
    LevelFile& Level(int scene);
    // The level file with the most geometry blocks.
    LevelFile& LargestLevel();
    std::vector<int> LevelScenes() const;

    void RegisterScenes();
    // Builds the scene now and runs its first frame.
    void Load(int scene);
    void Frames(int count, float delta = kStep);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }

private:
    std::unique_ptr<GameContext> context_;  // outlives the engine's scenes
    std::unique_ptr<Engine> engine_;
};

} // namespace zv
