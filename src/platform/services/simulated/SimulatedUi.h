#pragma once

#include "platform/ui/UiColor.h"

#include <string>
#include <string_view>

namespace zv {

class Engine;
class SceneObject;
class Text;

// The few widgets the simulated outside services draw for themselves, on canvases of their own.
class SimulatedUi {
public:
    static SceneObject& Object(Engine& engine, std::string name, SceneObject& parent);
    // A label that fills `parent`, centred.
    static Text& Label(Engine& engine, std::string name, SceneObject& parent, std::string_view words, float fontSize,
                       UiColor color);
    // A canvas above the game's, kept across scenes.
    static SceneObject& Layer(Engine& engine, std::string name, int sortOrder);
};

} // namespace zv
