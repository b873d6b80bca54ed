/*
 * Scales the hint's alpha by the time since the start, then hides the hint and disables itself so
 * no further frames are spent on it.
 */
#include "content/hud/HintFade.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace zv {

float HintFade::Opacity(float elapsed, float showSeconds, float fadeSeconds)
{
    if (elapsed <= showSeconds) {
        return 1.0f;
    }
    if (fadeSeconds <= 0.0f) {
        return 0.0f;
    }
    // With 6 s shown and 1.5 s of fade, 6.75 s gives 1 - 0.75 / 1.5 = 0.5.
    return std::clamp(1.0f - (elapsed - showSeconds) / fadeSeconds, 0.0f, 1.0f);
}

void HintFade::OnStart()
{
    startTime_ = engine().clock.time;
    if (hint != nullptr) {
        // The fade multiplies this stored alpha, so a hint designed half transparent stays so.
        fullAlpha_ = hint->color.a;
    }
}

void HintFade::OnFrame()
{
    if (hint == nullptr) {
        return;
    }
    const float opacity = Opacity(engine().clock.time - startTime_, showSeconds, fadeSeconds);
    hint->color.a = fullAlpha_ * opacity;
    if (opacity <= 0.0f) {
        hint->object().SetActive(false);
        SetEnabled(false);
    }
}

} // namespace zv
