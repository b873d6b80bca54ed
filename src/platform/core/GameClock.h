#pragma once

namespace zv {

// Scaled game time. Frame callbacks read deltaTime; physics-step callbacks read fixedStep.
struct GameClock {
    static constexpr float kPhysicsStep = 0.02f;

    float time = 0.0f;           // scaled seconds since the engine started; a step's own time inside a step
    float fixedTime = 0.0f;      // time of the last physics step
    float deltaTime = 0.0f;      // scaled duration of the current frame, or the step inside a physics step
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedStep = kPhysicsStep;
    int maxStepsPerFrame = 8;    // a stall drops time instead of spiralling
    int frameCount = 0;
    bool inPhysicsStep = false;
};

} // namespace zv
