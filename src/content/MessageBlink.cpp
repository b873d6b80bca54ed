/*
 * Turns a HUD text on and off through its colour's alpha alone, hidden from creation until a
 * ShowMessage event; without a Text, events are ignored.
 */
#include "content/MessageBlink.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace zv {

void MessageBlink::OnCreate()
{
    text_ = object().GetComponent<Text>();
    if (text_ != nullptr) {
        text_->color.a = 0.0f;
    }
}

void MessageBlink::OnAnimationEvent(std::string_view operation)
{
    if (text_ == nullptr) {
        return;
    }
    if (operation == "ShowMessage") {
        text_->color.a = 1.0f;
    } else if (operation == "HideMessage") {
        text_->color.a = 0.0f;
    }
}

} // namespace zv
