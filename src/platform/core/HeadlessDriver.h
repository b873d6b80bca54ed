#pragma once

namespace zv {

class Engine;

// Runs frames of a fixed duration with no window, so that a run repeats exactly from its seed.
class HeadlessDriver {
public:
    static constexpr float kDefaultFrameSeconds = 1.0f / 60.0f;

    explicit HeadlessDriver(Engine& engine, float frameSeconds = kDefaultFrameSeconds)
        : engine_(engine), frameSeconds_(frameSeconds)
    {
    }

    // Stops early when the game asks to quit; returns the number of frames run.
    int Run(int frames);
    // Runs frames until `seconds` of unscaled time have passed.
    int RunFor(float seconds);

private:
    Engine& engine_;
    float frameSeconds_;
};

} // namespace zv
