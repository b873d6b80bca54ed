#include "content/UiKit.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"

namespace zv {

SceneObject& UiKit::Canvas(Engine& engine, std::string name, int sortOrder)
{
    SceneObject& canvas = engine.CreateObject(std::move(name));
    canvas.AddComponent<UiRect>();
    canvas.AddComponent<UiCanvas>().sortOrder = sortOrder;
    return canvas;
}

SceneObject& UiKit::Node(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size)
{
    SceneObject& node = engine.CreateObject(std::move(name), &parent);
    node.AddComponent<UiRect>().SetAnchor(anchor).SetAnchoredPosition(position).SetSize(size);
    return node;
}

UiRect& UiKit::RectOf(SceneObject& object) { return *object.GetComponent<UiRect>(); }

void UiKit::Portrait(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size)
{
    UiRect::Placement placement;
    placement.anchorMin = anchor;
    placement.anchorMax = anchor;
    placement.position = position;
    placement.size = size;
    RectOf(object).SetPortrait(placement);
}

Image& UiKit::Panel(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                    UiColor colour)
{
    Image& image = Node(engine, std::move(name), parent, anchor, position, size).AddComponent<Image>();
    image.color = colour;
    return image;
}

Image& UiKit::Cover(Engine& engine, std::string name, Transform& parent, UiColor colour)
{
    SceneObject& node = engine.CreateObject(std::move(name), &parent);
    node.AddComponent<UiRect>().Stretch();
    Image& image = node.AddComponent<Image>();
    image.color = colour;
    return image;
}

Text& UiKit::Label(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   std::string_view text, float fontSize, TextAlignment alignment, UiColor colour)
{
    Text& label = Node(engine, std::move(name), parent, anchor, position, size).AddComponent<Text>();
    label.SetText(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = colour;
    return label;
}

Button& UiKit::TextButton(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                          std::string_view caption, UiColor colour, float fontSize)
{
    SceneObject& node = Node(engine, std::move(name), parent, anchor, position, size);
    node.AddComponent<Image>().color = colour;
    Button& button = node.AddComponent<Button>();
    SceneObject& captionNode = engine.CreateObject("Caption", &node.transform());
    captionNode.AddComponent<UiRect>().Stretch();
    Text& text = captionNode.AddComponent<Text>();
    text.SetText(caption);
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    text.color = Palette::Text;
    return button;
}

Toggle& UiKit::LabelledToggle(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                              Vec2 size, std::string_view caption)
{
    SceneObject& node = Node(engine, std::move(name), parent, anchor, position, size);
    node.AddComponent<Image>().color = Palette::Panel;
    Toggle& toggle = node.AddComponent<Toggle>();
    Image& box = Panel(engine, "Box", node.transform(), {0.0f, 0.5f}, {size.y * 0.5f, 0.0f}, {size.y * 0.7f, size.y * 0.7f},
                       Palette::ButtonLight);
    Image& check = Panel(engine, "Checkmark", box.object().transform(), {0.5f, 0.5f}, {}, {size.y * 0.45f, size.y * 0.45f},
                         Palette::Blood);
    check.raycastTarget = false;
    box.raycastTarget = false;
    toggle.checkmark = Ref<Image>(check);
    Label(engine, "Caption", node.transform(), {0.0f, 0.5f}, {size.y + (size.x - size.y) * 0.5f, 0.0f},
          {size.x - size.y * 1.2f, size.y}, caption, size.y * 0.5f, TextAlignment::MiddleLeft);
    return toggle;
}

Slider& UiKit::Bar(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   UiColor fillColour, float maxValue)
{
    SceneObject& node = Node(engine, std::move(name), parent, anchor, position, size);
    Image& back = node.AddComponent<Image>();
    back.color = Palette::Panel;
    back.raycastTarget = false;
    Slider& slider = node.AddComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = maxValue;
    slider.interactable = false;
    SceneObject& fillNode = engine.CreateObject("Fill", &node.transform());
    fillNode.AddComponent<UiRect>().Stretch();
    Image& fill = fillNode.AddComponent<Image>();
    fill.color = fillColour;
    fill.fillMethod = FillMethod::Horizontal;
    fill.raycastTarget = false;
    slider.fill = Ref<Image>(fill);
    slider.SetValueWithoutNotify(maxValue);
    return slider;
}

Slider& UiKit::SliderControl(Engine& engine, std::string name, Transform& parent, Vec2 anchor, Vec2 position,
                             Vec2 size, float minValue, float maxValue)
{
    Slider& slider = Bar(engine, std::move(name), parent, anchor, position, size, Palette::Button, maxValue);
    slider.minValue = minValue;
    slider.interactable = true;
    // The whole row takes the press, so a thumb need not hit the thin track.
    slider.object().GetComponent<Image>()->raycastTarget = true;
    SceneObject& knob = Node(engine, "Knob", slider.transform(), {0.0f, 0.5f}, {}, {size.y * 0.5f, size.y * 1.4f});
    Image& knobImage = knob.AddComponent<Image>();
    knobImage.color = Palette::ButtonLight;
    knobImage.raycastTarget = false;
    slider.handle = Ref<UiRect>(*knob.GetComponent<UiRect>());
    slider.SetValueWithoutNotify(maxValue);
    return slider;
}

} // namespace zv
