#pragma once

#include "content/GameContext.h"
#include "content/LevelFile.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Vec2.h"

#include <memory>
#include <string>

namespace zv {

class InteractionController;
class PreferenceStore;
class UIManager;

// A real engine with every standard system, an in-memory preference store, the level templates and
// two stand-ins: a gun that does nothing and a monster (tagged "TestMonster") that is only a body. The level is built from
// a LevelFile the test shapes: by default a 120 x 120 floor with the player at the origin.
class LevelFixture {
public:
    LevelFixture();
    ~LevelFixture();

    LevelFile& level() { return context_.levels.front(); }
    // Carry a real gun of the game instead of the stand-in.
    void UseGun(std::string_view templateName);
    void Start(int hardness = -1);  // -1 leaves "Hardness" unstored
    void Frames(int count) { driver_.Run(count); }
    void Seconds(float seconds) { driver_.RunFor(seconds); }

    Engine& engine() { return engine_; }
    PreferenceStore& prefs() { return *prefs_; }
    UIManager& outcome();
    InteractionController& player();
    SceneObject& playerObject();
    std::string Key(std::string_view suffix) const;

    // Puts the player's feet at `position`, looking along `yaw` (degrees about y).
    void PlacePlayer(const Vec3& position, float yaw = 0.0f);
    void Tap(Vec2 screenPoint);

private:
    Engine engine_{7};
    HeadlessDriver driver_{engine_};
    PreferenceStore* prefs_ = nullptr;
    GameContext context_;
};

} // namespace zv
