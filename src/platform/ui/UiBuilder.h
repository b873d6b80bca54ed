#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/ui/TextStyle.h"

#include <string>
#include <string_view>

namespace zv {

class Button;
class Engine;
class Image;
class SceneObject;
class Slider;
class Text;
class Toggle;
class Transform;

// Makes widgets the same way everywhere, in a canvas's reference units. Positions are from the
// anchor point of the parent; the pivot is the point of the widget that lands there. Colours and
// font sizes come from the caller: the look belongs to whoever builds. Call while a scene is being
// built (between Engine::BeginBuild and EndBuild) unless the engine builds at once.
class UiBuilder {
public:
    static constexpr Vec2 kCentre{0.5f, 0.5f};

    explicit UiBuilder(Engine& engine) : engine_(engine) {}

    Engine& engine() const { return engine_; }

    // A root canvas drawn in `sortOrder` (higher on top), with a rect of its own.
    SceneObject& Canvas(std::string name, int sortOrder) const;
    // A root canvas kept across scene loads, for what outside services draw over the game.
    SceneObject& KeptLayer(std::string name, int sortOrder) const;

    SceneObject& Node(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                      Vec2 pivot = kCentre) const;
    // A rect that is its parent's.
    SceneObject& Fill(std::string name, Transform& parent) const;
    // Where the object goes on a portrait canvas.
    static void Portrait(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = kCentre);

    // A coloured rectangle that catches presses, as every image does.
    Image& Panel(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                 Vec2 pivot = kCentre) const;
    // A coloured rectangle that presses go through.
    Image& Picture(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                   Vec2 pivot = kCentre) const;
    // A panel that is its parent's rect, catching every press under it.
    Image& Cover(std::string name, Transform& parent, Rgba colour) const;

    Text& Label(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, std::string_view words,
                const TextStyle& style, Vec2 pivot = kCentre) const;
    // A label that fills its parent.
    Text& FillLabel(std::string name, Transform& parent, std::string_view words, const TextStyle& style) const;

    // A coloured button with nothing on it yet; its caption is the caller's to add.
    Button& PlainButton(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                        Vec2 pivot = kCentre) const;
    // A coloured on/off box; its checkmark is the caller's to add.
    Toggle& ToggleBox(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                      Vec2 pivot = kCentre) const;
    // A track whose "Fill" child shows the value from left to right.
    Slider& FilledBar(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba trackColour,
                      Rgba fillColour) const;

private:
    Engine& engine_;
};

} // namespace zv
