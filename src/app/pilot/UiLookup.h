#pragma once

#include "platform/core/Vec2.h"

#include <optional>
#include <string>
#include <string_view>

namespace zv {

class Engine;
class SceneObject;

// What the pilot reads off the screen: widgets by name (also inside closed panels), where they are
// and what they say.
struct UiLookup {
    // The root object named `root`, then the first object named `name` at any depth below it.
    static SceneObject* Find(const Engine& engine, std::string_view root, std::string_view name);
    static SceneObject* FindBelow(const SceneObject& from, std::string_view name);
    // Shown: active in the hierarchy with its rect's centre on the screen.
    static bool Shown(const SceneObject* widget, Vec2 screenSize);
    static Vec2 Centre(const SceneObject& widget);
    static std::string TextOf(const SceneObject* widget);
    // The first whole number in the widget's text ("1000", "Earned 500"); none without digits.
    static std::optional<long long> NumberOf(const SceneObject* widget);
};

} // namespace zv
