#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace zv {

class AudioClip;
class SceneObject;
class SoundSource;
class Toggle;

// The torch, switched by a HUD toggle with a click, and the zoom control that narrows the view.
class ToolsController : public Component {
public:
    static constexpr float kZoomDegrees = 10.0f;

    SceneObject* torch = nullptr;
    SceneObject* torchToggle = nullptr;
    std::shared_ptr<const AudioClip> torchSound;
    // The torch is lit when the level starts, without the click: the level is meant to be dark.
    bool torchOnAtStart = false;

    void OnStart() override;

    void ActivateTorchToggle();
    void ControlTorch(const Toggle& toggle);
    void ZoomControl();

    bool TorchOn() const { return torchOn_; }
    bool CameraZoomed() const { return cameraZoomed_; }

private:
    bool torchOn_ = false;
    bool cameraZoomed_ = false;
    SoundSource* audioSource_ = nullptr;
};

} // namespace zv
