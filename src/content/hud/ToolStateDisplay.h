#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rgba.h"

namespace zv {

class Image;
class ToolsController;

// Lights the torch and zoom controls while their tool is on, so the player sees the state at a
// glance whether it was switched by a tap, a key or a mouse button.
class ToolStateDisplay : public Component {
public:
    ToolsController* tools = nullptr;
    Image* torchBack = nullptr;
    Image* zoomBack = nullptr;
    Image* zoomLamp = nullptr;
    Rgba offColour;
    Rgba onColour;
    Rgba lampOff;
    Rgba lampOn;

    void OnFrame() override;

private:
    void Show(Image* image, bool on, const Rgba& off, const Rgba& lit) const;
};

} // namespace zv
