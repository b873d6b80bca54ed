#pragma once

#include "platform/anim/AnimationEventListener.h"
#include "platform/core/Component.h"

namespace zv {

class Text;

// Shows and hides a HUD text on the "ShowMessage" and "HideMessage" events of its clip.
class MessageBlink : public Component, public AnimationEventListener {
public:
    void OnCreate() override;
    void OnAnimationEvent(std::string_view operation) override;

private:
    Text* text_ = nullptr;
};

} // namespace zv
