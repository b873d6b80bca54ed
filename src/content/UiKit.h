#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>

namespace zv {

class Button;
class Engine;
class Image;
class SceneObject;
class Slider;
class Toggle;
class Transform;
class UiRect;

// Small builders for the HUD and panels: every widget made the same way, laid out in the canvas's
// 1280x720 reference units. Call them while a scene or template is being built.
class UiKit {
public:
    struct Palette {
        static constexpr Rgba Panel{0.05f, 0.05f, 0.07f, 0.88f};
        static constexpr Rgba Button{0.32f, 0.08f, 0.06f, 0.95f};
        static constexpr Rgba ButtonLight{0.55f, 0.48f, 0.38f, 0.95f};
        static constexpr Rgba Text{0.93f, 0.9f, 0.84f, 1.0f};
        static constexpr Rgba Gold{0.95f, 0.75f, 0.3f, 1.0f};
        static constexpr Rgba Blood{0.75f, 0.08f, 0.05f, 1.0f};
        static constexpr Rgba Dim{0.0f, 0.0f, 0.0f, 0.6f};
    };

    static SceneObject& Canvas(Engine& engine, std::string name, int sortOrder = 0);
    // A plain rect anchored at `anchor` of its parent, `position` from there, pivot at its centre.
    static SceneObject& Node(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                             Vec2 size);
    // Where `object` goes on a portrait screen: anchored at `anchor`, `position` from there, pivot at
    // its centre, `size` big.
    static void Portrait(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size);
    static Image& Panel(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                        Rgba colour = Palette::Panel);
    // A panel covering its parent that catches every press under it.
    static Image& Cover(Engine& engine, std::string name, Transform& parent, Rgba colour = Palette::Dim);
    static Text& Label(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                       std::string_view text, float fontSize = 28.0f,
                       TextAlignment alignment = TextAlignment::MiddleCenter, Rgba colour = Palette::Text);
    static Button& TextButton(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                              Vec2 size, std::string_view caption, Rgba colour = Palette::Button,
                              float fontSize = 30.0f);
    static Toggle& LabelledToggle(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                                  Vec2 size, std::string_view caption);
    static Slider& Bar(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                       Rgba fillColour, float maxValue);
    // A bar the player drags to set a value in [minValue, maxValue], with a knob at the value.
    static Slider& SliderControl(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                                 Vec2 size, float minValue, float maxValue);
};

} // namespace zv
