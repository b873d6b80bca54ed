#pragma once

#include "platform/input/AppLifecycleListener.h"

namespace zv {

class Engine;
class Renderer;

// What the game does as the system moves it between foreground and background. Going away pauses
// a level in play (its pause panel shows) and holds every sound; coming back leaves the level paused
// for the player to resume. Settings and progress need nothing more: the preference store commits
// each write as it is made. A low-memory warning lets go of the GPU copies of meshes, which the
// renderer uploads again when it next draws them; an end asks the engine to quit.
class AppLifecycle final : public AppLifecycleListener {
public:
    // `renderer` may be null (nothing drawn, nothing to free).
    AppLifecycle(Engine& engine, Renderer* renderer) : engine_(engine), renderer_(renderer) {}

    void EnteredBackground() override;
    void EnteredForeground() override;
    void LowMemory() override;
    void Terminating() override;

private:
    Engine& engine_;
    Renderer* renderer_;
};

} // namespace zv
