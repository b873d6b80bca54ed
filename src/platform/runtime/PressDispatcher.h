#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/input/Touch.h"

#include <array>

namespace zv {

class Collider;
class Input;
class PhysicsWorld;

// Presses on the world: a touch that begins over a collider (and not over a widget) tells that
// collider's object "press begun"; lifted over the same collider, "press ended".
class PressDispatcher final : public EngineSystem {
public:
    static constexpr float kReach = 1000.0f;

    PressDispatcher(Input& input, PhysicsWorld& physics) : input_(input), physics_(physics) {}
    void BeginFrame(float unscaledDelta) override;
    void SceneUnloaded() override;

private:
    struct Press {
        TouchId id = 0;
        Ref<Collider> collider;
        bool used = false;
    };

    Collider* ColliderUnder(Vec2 screenPoint) const;
    Press* Find(TouchId id);

    Input& input_;
    PhysicsWorld& physics_;
    std::array<Press, 16> presses_{};
};

} // namespace zv
