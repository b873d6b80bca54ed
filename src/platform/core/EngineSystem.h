#pragma once

namespace zv {

class Engine;

// An engine-wide service (physics world, navigation, input, audio, renderer) hooked into the frame.
// Systems run in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame(float /*unscaledDelta*/) {}
    // After every component's physics-step callback, once per step.
    virtual void PhysicsStep(float /*step*/) {}
    // After frame callbacks and routines: animation, tweens, sound.
    virtual void LateFrame(float /*delta*/) {}
    virtual void Render() {}
    // The old scene's objects are gone and the new scene is about to be built.
    virtual void SceneUnloaded() {}
};

} // namespace zv
