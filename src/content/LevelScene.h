#pragma once

namespace zv {

class Engine;
struct GameContext;
struct LevelFile;

// Makes a level scene from its file: geometry, lights, the player with camera and torch, volumes,
// doors, lifts, hand-placed objects, level setup and the HUD; then bakes the navigation mesh.
class LevelScene {
public:
    static void Build(Engine& engine, const LevelFile& level, const GameContext& context);
    // Templates the level scenes need of their own (collectibles, tools, first-aid kits).
    static void RegisterTemplates(Engine& engine);
};

} // namespace zv
