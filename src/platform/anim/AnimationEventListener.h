#pragma once

#include <string_view>

namespace zv {

// Implemented by components that own operations a clip event names ("ReloadFinished", "Attack").
class AnimationEventListener {
public:
    virtual void OnAnimationEvent(std::string_view operation) = 0;

protected:
    ~AnimationEventListener() = default;
};

} // namespace zv
