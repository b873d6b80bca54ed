#pragma once

#include <string>

namespace zv {

class Button;
class Engine;
class RateMechanics;
class SceneObject;
class Slider;
class UiCanvas;

struct RatePanelParts {
    RateMechanics& mechanics;
    SceneObject& panel;
    Slider& rateBar;
    Button& later;
    Button& okay;
};

// Builds a RateMechanics with its rating panel (hidden) on `canvas`: the panel is the first child
// of the component's object and the 1..5 rating slider its first child; Later and OK are bound to
// the component. In levels `gotoMenu` is true, in the menu false. `storePagePrefix` comes from the
// build configuration.
RatePanelParts RatePanel(Engine& engine, UiCanvas& canvas, bool gotoMenu, std::string storePagePrefix);

} // namespace zv
