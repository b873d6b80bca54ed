#pragma once

#include "level/PlayerSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

#include <optional>

namespace zv {

class Engine;
class Slider;
class Toggle;
class Transform;

// The player's settings as widgets: look sensitivity for touch and for the mouse, inverted look,
// and the volumes of effects and music. The same rows sit on the level's pause panel and on the
// menu's settings card. A change applies and is stored at once; the rows show the stored values
// when their scene starts. In a level they work on the pause controller's settings, elsewhere on
// settings of their own.
class SettingsControls : public Component {
public:
    static constexpr float kRowHeight = 64.0f;
    static constexpr float kRowStep = 76.0f;
    static constexpr int kRowCount = 5;

    Slider* touchSensitivity = nullptr;
    Slider* mouseSensitivity = nullptr;
    Toggle* invertLook = nullptr;
    Slider* effectsVolume = nullptr;
    Slider* musicVolume = nullptr;

    // The rows, `width` wide, from `topLeft` of `parent` (anchored at its top-left) downwards.
    static SettingsControls& Build(Engine& engine, Transform& parent, Vec2 topLeft, float width);

    void OnStart() override;

private:
    PlayerSettings& Settings();
    void ShowStored();
    void Bind();

    std::optional<PlayerSettings> own_;
};

} // namespace zv
