#pragma once

#include "level/PlayerSettings.h"
#include "platform/core/Component.h"

#include <optional>

namespace zv {

class Input;
class SceneObject;

// Holds the level where it is. Escape on a desktop, a game controller's Start, the HUD's pause
// control and losing the window's focus pause it: the engine's game clock stands still, sounds hold,
// and the pause panel shows. A level already won or lost is never paused: its end panel is up. It
// runs while paused, so Escape or Start resumes. The level's player settings are loaded, and applied, when it is created.
class PauseController : public Component {
public:
    static inline PauseController* Instance = nullptr;

    SceneObject* pausePanel = nullptr;  // built hidden; shown only while paused

    PauseController() { runsWhilePaused = true; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    void Pause();
    void Resume();
    void TogglePause();
    bool IsPaused() const;
    // Neither paused nor over: the mouse looks around only then.
    bool InPlay() const { return !IsPaused() && !LevelOver(); }
    // Both load a scene at the end of the frame, which ends the pause.
    void Restart();
    void Home();

    // What the pause panel's settings bind to.
    PlayerSettings& Settings() { return *settings_; }

private:
    bool LevelOver() const;
    void ShowPanel(bool shown) const;

    const Input* input_ = nullptr;
    std::optional<PlayerSettings> settings_;
};

} // namespace zv
