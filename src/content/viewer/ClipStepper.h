#pragma once

#include "content/viewer/RestPose.h"
#include "platform/core/Component.h"

#include <optional>
#include <string>

namespace zv {

class Animator;
class Input;
class SceneObject;
class Text;
class Turntable;
class ViewerFraming;

// The viewer's keys and caption. Right or N plays the next clip, Left or P the one before (wrapping
// round), Space stops or restarts the turning. A clip that plays once shows its last pose a moment,
// then plays again; with a pose time, every clip is held at that time instead. The camera is fitted
// to every pose the clip takes the model through.
class ClipStepper : public Component {
public:
    SceneObject* model = nullptr;
    Animator* animator = nullptr;   // null for a model with no clips
    ViewerFraming* framing = nullptr;
    Turntable* turntable = nullptr;
    Text* caption = nullptr;
    std::string modelName;
    int clip = 0;
    std::optional<float> poseAt;
    float holdSeconds = 1.0f;

    void OnStart() override;
    void OnFrame() override;

    int ClipCount() const;
    void Step(int by);

private:
    void PlayClip();
    void StartClip();
    void ReplayFinishedClip();
    void FrameClip();
    void ShowCaption();

    RestPose rest_;
    Input* input_ = nullptr;
    float heldFor_ = 0.0f;
};

} // namespace zv
