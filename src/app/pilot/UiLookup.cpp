/*
 * Finds widgets below a named root object and reads their place and text. A missing object, rect
 * or text is an ordinary result, given as null, false, a zero point or an empty string, so what
 * Find returns can go straight into Shown, TextOf or NumberOf.
 */
#include "app/pilot/UiLookup.h"

#include "platform/core/Engine.h"
#include "platform/core/PixelRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <cctype>

namespace zv {

SceneObject* UiLookup::Find(const Engine& engine, std::string_view root, std::string_view name)
{
    const SceneObject* top = engine.FindObject(root);
    return top != nullptr ? FindBelow(*top, name) : nullptr;
}

SceneObject* UiLookup::FindBelow(const SceneObject& from, std::string_view name)
{
    const Transform* found = from.transform().FindLiveDescendant(name);
    return found != nullptr ? &found->object() : nullptr;
}

bool UiLookup::Shown(const SceneObject* widget, Vec2 screenSize)
{
    if (widget == nullptr || !widget->ActiveInHierarchy()) {
        return false;
    }
    const UiRect* rect = widget->GetComponent<UiRect>();
    if (rect == nullptr) {
        return false;
    }
    const Vec2 c = rect->ScreenRect().Center();
    // A rect without width counts as hidden, and so does a centre lying exactly on the far edges,
    // where x or y equals the screen size.
    return rect->ScreenRect().Width() > 0.0f && c.x >= 0.0f && c.y >= 0.0f && c.x < screenSize.x && c.y < screenSize.y;
}

Vec2 UiLookup::Centre(const SceneObject& widget)
{
    const UiRect* rect = widget.GetComponent<UiRect>();
    return rect != nullptr ? rect->ScreenRect().Center() : Vec2{};
}

std::string UiLookup::TextOf(const SceneObject* widget)
{
    if (widget == nullptr) {
        return {};
    }
    const Text* text = widget->GetComponent<Text>();
    if (text == nullptr) {
        text = widget->GetComponentInChildren<Text>();
    }
    return text != nullptr ? text->text : std::string();
}

std::optional<long long> UiLookup::NumberOf(const SceneObject* widget)
{
    const std::string text = TextOf(widget);
    // Stays empty until the first digit, which tells "no number" from 0. The first other character
    // after a digit ends the number: "12/30" gives 12.
    std::optional<long long> value;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            value = value.value_or(0) * 10 + (c - '0');
        } else if (value) {
            break;
        }
    }
    return value;
}

} // namespace zv
