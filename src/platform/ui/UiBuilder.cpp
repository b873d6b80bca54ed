/*
 * Creates scene objects through the engine and gives them the components of each kind of widget.
 * The methods build on one another: Node and Fill make an object with a UiRect, Panel and Cover
 * add an Image, and the button, toggle and slider go on the same object as a Panel's image. Names
 * are moved down this chain, and the returned references let the caller finish the setup.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"

namespace zv {

SceneObject& UiBuilder::Canvas(std::string name, int sortOrder) const
{
    SceneObject& canvas = engine_.CreateObject(std::move(name));
    canvas.AddComponent<UiRect>();
    canvas.AddComponent<UiCanvas>().sortOrder = sortOrder;
    return canvas;
}

SceneObject& UiBuilder::KeptLayer(std::string name, int sortOrder) const
{
    // Opens and closes a build of its own, and marks the layer as kept before that build ends.
    // Unlike Canvas, it adds no UiRect itself.
    engine_.BeginBuild();
    SceneObject& layer = engine_.CreateObject(std::move(name));
    layer.AddComponent<UiCanvas>().sortOrder = sortOrder;
    engine_.KeepAcrossScenes(layer);
    engine_.EndBuild();
    return layer;
}

SceneObject& UiBuilder::Node(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                             Vec2 pivot) const
{
    SceneObject& object = engine_.CreateObject(std::move(name), &parent);
    // A single anchor point means `size` is the widget's own size and not a margin against the
    // parent.
    object.AddComponent<UiRect>().SetAnchor(anchor).SetPivot(pivot).SetAnchoredPosition(position).SetSize(size);
    return object;
}

SceneObject& UiBuilder::Fill(std::string name, Transform& parent) const
{
    SceneObject& object = engine_.CreateObject(std::move(name), &parent);
    object.AddComponent<UiRect>().Stretch();
    return object;
}

void UiBuilder::Portrait(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot)
{
    // Both anchors are the same point, so the portrait placement has a fixed size just as Node's
    // does. The object must already have a UiRect, as those from Node and Fill do.
    UiRect::Placement placement;
    placement.anchorMin = anchor;
    placement.anchorMax = anchor;
    placement.pivot = pivot;
    placement.position = position;
    placement.size = size;
    object.GetComponent<UiRect>()->SetPortrait(placement);
}

Image& UiBuilder::Panel(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                        Vec2 pivot) const
{
    Image& image = Node(std::move(name), parent, anchor, position, size, pivot).AddComponent<Image>();
    image.color = colour;
    return image;
}

Image& UiBuilder::Picture(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, Rgba colour,
                          Vec2 pivot) const
{
    Image& image = Panel(std::move(name), parent, anchor, position, size, colour, pivot);
    // Panel leaves the image catching presses; switching that off is the only difference between
    // the two.
    image.raycastTarget = false;
    return image;
}

Image& UiBuilder::Cover(std::string name, Transform& parent, Rgba colour) const
{
    Image& image = Fill(std::move(name), parent).AddComponent<Image>();
    image.color = colour;
    return image;
}

namespace {

// Shared by Label and FillLabel so both treat a style alike. A field added to TextStyle takes
// effect only once it is copied here. raycastTarget is left as Text's constructor sets it, so
// labels let presses through.
Text& Styled(SceneObject& object, std::string_view words, const TextStyle& style)
{
    Text& text = object.AddComponent<Text>();
    text.SetText(words);
    text.fontSize = style.fontSize;
    text.color = style.colour;
    text.alignment = style.alignment;
    text.wrap = style.wrap;
    return text;
}

} // namespace

Text& UiBuilder::Label(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                       std::string_view words, const TextStyle& style, Vec2 pivot) const
{
    return Styled(Node(std::move(name), parent, anchor, position, size, pivot), words, style);
}

Text& UiBuilder::FillLabel(std::string name, Transform& parent, std::string_view words, const TextStyle& style) const
{
    return Styled(Fill(std::move(name), parent), words, style);
}

Button& UiBuilder::PlainButton(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                               Rgba colour, Vec2 pivot) const
{
    // The panel's image shares the object with the button, so it is both the button's look and the
    // graphic that catches its presses.
    SceneObject& object = Panel(std::move(name), parent, anchor, position, size, colour, pivot).object();
    return object.AddComponent<Button>();
}

Toggle& UiBuilder::ToggleBox(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                             Rgba colour, Vec2 pivot) const
{
    // Built like PlainButton; the toggle starts off and its `checkmark` stays unset until the
    // caller assigns one.
    SceneObject& object = Panel(std::move(name), parent, anchor, position, size, colour, pivot).object();
    return object.AddComponent<Toggle>();
}

Slider& UiBuilder::FilledBar(std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                             Rgba trackColour, Rgba fillColour) const
{
    // No pivot is passed, so the bar is always placed by its centre.
    SceneObject& track = Panel(std::move(name), parent, anchor, position, size, trackColour).object();
    Slider& slider = track.AddComponent<Slider>();
    // The child spans the whole track, and the slider shows its value through the image's fill
    // amount, not by resizing the rect.
    Image& fill = Fill("Fill", track.transform()).AddComponent<Image>();
    fill.color = fillColour;
    fill.fillMethod = FillMethod::Horizontal;
    // Presses on the filled part must reach the track, whose object carries the slider.
    fill.raycastTarget = false;
    slider.fill = Ref<Image>(fill);
    return slider;
}

} // namespace zv
