#pragma once

#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <vector>

namespace zv {

class Animator;

// Advances every live animator once per frame, after frame callbacks and routines.
class AnimationSystem : public EngineSystem {
public:
    AnimationSystem() { animators_.reserve(256); }

    void LateFrame(float delta) override;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t AnimatorCount() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
    bool advancing_ = false;
    bool holes_ = false;
};

} // namespace zv
