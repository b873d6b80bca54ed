#pragma once

#include "content/GameContext.h"

#include <filesystem>
#include <memory>

namespace zv {

class Engine;

// Everything the game is made of: registers every template, loads the guns, monsters, catalogue and
// level files (throwing DataError with the file, field and what was expected), and registers the scenes.
class GameContent {
public:
    static void RegisterTemplates(Engine& engine);
    // `context` arrives with the configured addresses; the catalogue and levels are filled in here,
    // after the guns and monsters are registered again from the files of `assets`.
    // The returned context must outlive the engine's scenes.
    static std::unique_ptr<GameContext> Load(Engine& engine, const std::filesystem::path& assets, GameContext context);
    static void RegisterScenes(Engine& engine, const GameContext& context);
};

} // namespace zv
