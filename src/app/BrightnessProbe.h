#pragma once

#include <ostream>

namespace zv {

class Engine;
class Renderer;

// Samples how bright the world looks while a level is played: every `everySeconds` of game time in
// play it has the renderer read the next frame's world (before the HUD) and, when a level ends,
// prints one line with the mean luma of its samples and whether the torch was on in them.
class BrightnessProbe {
public:
    BrightnessProbe(float everySeconds, std::ostream& out) : everySeconds_(everySeconds), out_(out) {}

    // After each frame the renderer drew.
    void AfterFrame(Engine& engine, Renderer& renderer, float frameSeconds);
    // Prints the level still being sampled, if any.
    void Finish();

private:
    void TakeSample(float luma);

    float everySeconds_;
    std::ostream& out_;
    int scene_ = -1;
    float sinceSample_ = 0.0f;
    bool torchOnAsked_ = false;   // when the pending measurement was asked for
    double sum_ = 0.0;
    int samples_ = 0;
    int torchOnSamples_ = 0;
};

} // namespace zv
