#pragma once

#include "platform/audio/AudioOutput.h"

#include <memory>

namespace zv {

class Engine;

// Adds the engine's systems in the order the frame needs them: input and the widgets first, then
// physics and navigation (stepped together), then animation, tweens, sound and the drawn effects.
// The preference store and the renderer are added by the program that owns them.
struct EngineSetup {
    // A null output records what played instead of sounding it (tests, headless runs).
    static void AddStandardSystems(Engine& engine, std::unique_ptr<AudioOutput> output = nullptr);
};

} // namespace zv
