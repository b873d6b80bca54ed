#pragma once

#include "platform/core/Component.h"

namespace zv {

class Text;

// The level's hint: shown for `showSeconds` of play when the level starts, then faded out over
// `fadeSeconds` and switched off, so it never stays over the view or a control. The pause panel
// carries its own copy.
class HintFade : public Component {
public:
    Text* hint = nullptr;
    float showSeconds = 6.0f;
    float fadeSeconds = 1.5f;

    void OnStart() override;
    void OnFrame() override;

    // 1 while shown, falling to 0 over the fade.
    static float Opacity(float elapsed, float showSeconds, float fadeSeconds);

private:
    float startTime_ = 0.0f;
    float fullAlpha_ = 1.0f;
};

} // namespace zv
