#pragma once

namespace zv {

class Engine;

// What a scene sounds like: the player's ears on its main camera, and its music and ambient bed
// looping on the music volume (the menu's music for scene 0, a level's own bed and music otherwise).
class Soundscape {
public:
    static void Build(Engine& engine, int scene);
};

} // namespace zv
