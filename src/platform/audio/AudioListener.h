#pragma once

#include "platform/core/Component.h"

namespace zv {

class AudioSystem;

// The player's ears, on the object they hear from (the main camera). Positioned sounds are placed
// relative to the newest listener that is on; with none, the listener stands at the origin facing +z.
class AudioListener : public Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system_ = nullptr;
};

} // namespace zv
