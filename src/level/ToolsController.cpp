/*
 * Keeps the torch object, its HUD toggle and the zoom flag in step. OnStart must run before
 * ControlTorch for the click to sound, as it finds the sound source.
 */
#include "level/ToolsController.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Toggle.h"

namespace zv {

void ToolsController::OnStart()
{
    audioSource_ = object().GetComponent<SoundSource>();
    if (!torchOnAtStart) {
        return;
    }
    torchOn_ = true;
    if (torch != nullptr) {
        torch->SetActive(true);
    }
    if (Toggle* toggle = torchToggle != nullptr ? torchToggle->GetComponent<Toggle>() : nullptr) {
        // Setting the toggle without notifying keeps its listeners from running, so the initial
        // lighting makes no click.
        toggle->SetIsOnWithoutNotify(true);
    }
}

void ToolsController::ActivateTorchToggle()
{
    if (torchToggle != nullptr) {
        torchToggle->SetActive(true);
    }
}

void ToolsController::ControlTorch(const Toggle& toggle)
{
    torchOn_ = toggle.IsOn();
    if (torch != nullptr) {
        torch->SetActive(torchOn_);
    }
    if (audioSource_ != nullptr && torchSound) {
        audioSource_->PlayOneShot(torchSound, 1.0f);
    }
}

void ToolsController::ZoomControl()
{
    const bool wasZoomed = cameraZoomed_;
    cameraZoomed_ = !cameraZoomed_;
    if (Camera* camera = Camera::Main()) {
        // The change is relative: a view of 60 degrees goes to 50, and the next call returns it to
        // 60.
        camera->fieldOfView += wasZoomed ? kZoomDegrees : -kZoomDegrees;
    }
}

} // namespace zv
