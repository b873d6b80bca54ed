/*
 * Copies the tools' state into image colours each frame; the zoom state drives both its button and
 * its lamp, and images left unset are skipped.
 */
#include "content/hud/ToolStateDisplay.h"

#include "level/ToolsController.h"
#include "platform/ui/Image.h"

namespace zv {

void ToolStateDisplay::Show(Image* image, bool on, const Rgba& off, const Rgba& lit) const
{
    if (image != nullptr) {
        image->color = on ? lit : off;
    }
}

void ToolStateDisplay::OnFrame()
{
    if (tools == nullptr) {
        return;
    }
    Show(torchBack, tools->TorchOn(), offColour, onColour);
    Show(zoomBack, tools->CameraZoomed(), offColour, onColour);
    Show(zoomLamp, tools->CameraZoomed(), lampOff, lampOn);
}

} // namespace zv
