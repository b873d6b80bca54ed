#pragma once

#include <string>

namespace zv {

class Engine;
class PauseController;
class SceneObject;
class Transform;

// The panel a paused level shows: the level's hint again, the player's settings, and resume,
// restart and home. Built hidden; the pause controller shows it.
class PausePanel {
public:
    static SceneObject& Build(Engine& engine, Transform& hud, PauseController& pause, const std::string& hint);
};

} // namespace zv
