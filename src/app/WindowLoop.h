#pragma once

#include <optional>
#include <string>

namespace zv {

class BrightnessProbe;
class Engine;
class Pilot;
class Window;

// Runs the engine in the game's window: SDL events into the input, frames timed by the clock (a
// stall is capped), the mouse captured for looking while a level is being played and not paused.
// In the background (or minimised) it sleeps on the event queue: no frame is stepped or drawn.
class WindowLoop {
public:
    struct Result {
        int framesRun = 0;
        std::string error;  // empty when all went well
    };

    // Runs until the window closes, the game quits, or `frames` frames have run; then writes the last
    // frame to `screenshot` when one is named.
    // With a pilot, it plays: it is asked before every frame and the run ends when it is done.
    // A probe, when given, samples the world's brightness after every frame.
    static Result Run(Engine& engine, Window& window, std::optional<int> frames, const std::string& screenshot,
                      Pilot* pilot = nullptr, BrightnessProbe* probe = nullptr);
};

} // namespace zv
