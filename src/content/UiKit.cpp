/*
 * Builds the game's widgets by passing placement on to UiBuilder and adding the game's own
 * colours, captions and press handling. The plain rects, panels and labels are thin calls; the
 * toggle, the bar and the slider are put together here from those pieces. SliderControl starts
 * from Bar, which makes a display-only gauge, and turns it back into something the player can
 * drag.
 */
#include "content/UiKit.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiRect.h"

namespace zv {

SceneObject& UiKit::Canvas(Engine& engine, std::string name, int sortOrder)
{
    return UiBuilder(engine).Canvas(std::move(name), sortOrder);
}

SceneObject& UiKit::Node(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size)
{
    return UiBuilder(engine).Node(std::move(name), parent, anchor, position, size);
}

void UiKit::Portrait(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size)
{
    UiBuilder::Portrait(object, anchor, position, size);
}

Image& UiKit::Panel(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                    Rgba colour)
{
    return UiBuilder(engine).Panel(std::move(name), parent, anchor, position, size, colour);
}

Image& UiKit::Cover(Engine& engine, std::string name, Transform& parent, Rgba colour)
{
    return UiBuilder(engine).Cover(std::move(name), parent, colour);
}

Text& UiKit::Label(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   std::string_view text, float fontSize, TextAlignment alignment, Rgba colour)
{
    const TextStyle style{.fontSize = fontSize, .colour = colour, .alignment = alignment};
    return UiBuilder(engine).Label(std::move(name), parent, anchor, position, size, text, style);
}

Button& UiKit::TextButton(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                          std::string_view caption, Rgba colour, float fontSize)
{
    const UiBuilder ui(engine);
    Button& button = ui.PlainButton(std::move(name), parent, anchor, position, size, colour);
    // The caption is a child of the button, so it moves with it.
    ui.FillLabel("Caption", button.transform(), caption, TextStyle::Centred(fontSize, Palette::Text));
    return button;
}

Toggle& UiKit::LabelledToggle(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                              Vec2 size, std::string_view caption)
{
    Toggle& toggle = UiBuilder(engine).ToggleBox(std::move(name), parent, anchor, position, size, Palette::Panel);
    Transform& node = toggle.transform();
    // Sizes follow the row's height. In a 300 by 40 row the box is 28 square with its centre 20
    // from the left edge, so it covers 6 to 34, and the mark inside it is 18 square.
    Image& box = Panel(engine, "Box", node, {0.0f, 0.5f}, {size.y * 0.5f, 0.0f}, {size.y * 0.7f, size.y * 0.7f},
                       Palette::ButtonLight);
    Image& check = Panel(engine, "Checkmark", box.object().transform(), {0.5f, 0.5f}, {},
                         {size.y * 0.45f, size.y * 0.45f}, Palette::Blood);
    // Neither picture takes the press, which is left to the toggle's own node behind them.
    check.raycastTarget = false;
    box.raycastTarget = false;
    toggle.checkmark = Ref<Image>(check);
    // Fills the rest of the row beside the box. For 300 by 40 the centre is at 40 + 130 = 170 and
    // the width 300 - 48 = 252, so the text runs from 44 to 296.
    Label(engine, "Caption", node, {0.0f, 0.5f}, {size.y + (size.x - size.y) * 0.5f, 0.0f},
          {size.x - size.y * 1.2f, size.y}, caption, size.y * 0.5f, TextAlignment::MiddleLeft);
    return toggle;
}

Slider& UiKit::Bar(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Rgba fillColour, float maxValue)
{
    Slider& slider =
        UiBuilder(engine).FilledBar(std::move(name), parent, anchor, position, size, Palette::Panel, fillColour);
    // The Image has to sit on the slider's own object, since the result is used without a check. A
    // gauge must not catch presses meant for what lies under it.
    slider.object().GetComponent<Image>()->raycastTarget = false;
    slider.minValue = 0.0f;
    slider.maxValue = maxValue;
    slider.interactable = false;
    // The range is set first so that the value lies within it, and no listener hears of this
    // initial fill.
    slider.SetValueWithoutNotify(maxValue);
    return slider;
}

Slider& UiKit::SliderControl(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                             Vec2 size, float minValue, float maxValue)
{
    // Bar leaves the minimum at zero and the control switched off, so both are set again below.
    Slider& slider = Bar(engine, std::move(name), parent, anchor, position, size, Palette::Button, maxValue);
    slider.minValue = minValue;
    slider.interactable = true;
    // The whole row takes the press, so a thumb need not hit the thin track.
    slider.object().GetComponent<Image>()->raycastTarget = true;
    // The knob stands out above and below the track: on a bar 40 high it is 20 wide and 56 high, 8
    // over at each edge.
    SceneObject& knob = Node(engine, "Knob", slider.transform(), {0.0f, 0.5f}, {}, {size.y * 0.5f, size.y * 1.4f});
    Image& knobImage = knob.AddComponent<Image>();
    knobImage.color = Palette::ButtonLight;
    knobImage.raycastTarget = false;
    slider.handle = Ref<UiRect>(*knob.GetComponent<UiRect>());
    // Set once more now that the minimum and the handle are in place.
    slider.SetValueWithoutNotify(maxValue);
    return slider;
}

} // namespace zv
