/*
 * Collects brightness readings for the level in play and writes one summary line when the scene
 * changes or Finish is called. A reading takes two steps: AfterFrame asks the renderer to measure,
 * and a later call picks up the result. The torch state is noted at the moment of asking, so that
 * it belongs to the frame near the measurement.
 */
#include "app/BrightnessProbe.h"

#include "level/PauseController.h"
#include "level/ToolsController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/gl/Renderer.h"

#include <iomanip>

namespace zv {

namespace {

bool TorchOn(const Engine& engine)
{
    const SceneObject* tools = engine.FindObject("Tools");
    const ToolsController* controller = tools != nullptr ? tools->GetComponent<ToolsController>() : nullptr;
    return controller != nullptr && controller->TorchOn();
}

} // namespace

void BrightnessProbe::AfterFrame(Engine& engine, Renderer& renderer, float frameSeconds)
{
    // Comes before the scene check, so a reading asked for in the old level is counted before
    // Finish prints and clears it.
    if (const std::optional<float> luma = renderer.TakeSceneLuma()) {
        TakeSample(*luma);
    }
    if (engine.CurrentScene() != scene_) {
        Finish();
        scene_ = engine.CurrentScene();
        sinceSample_ = 0.0f;
    }
    const PauseController* level = PauseController::Instance;
    // Time outside play, such as a pause, does not count towards the next sample.
    if (scene_ <= 0 || level == nullptr || !level->InPlay()) {
        return;
    }
    sinceSample_ += frameSeconds;
    if (sinceSample_ >= everySeconds_) {
        // Subtracting keeps the excess: at an interval of 1 second, 1.02 leaves 0.02, so samples
        // do not drift.
        sinceSample_ -= everySeconds_;
        torchOnAsked_ = TorchOn(engine);
        renderer.MeasureSceneLuma();
    }
}

void BrightnessProbe::TakeSample(float luma)
{
    sum_ += luma;
    ++samples_;
    torchOnSamples_ += torchOnAsked_ ? 1 : 0;
}

void BrightnessProbe::Finish()
{
    // Without samples there is no mean to divide for. Clearing the sums below also makes a second
    // call print nothing.
    if (scene_ > 0 && samples_ > 0) {
        const char* torch = torchOnSamples_ == samples_ ? "on" : (torchOnSamples_ == 0 ? "off" : "mixed");
        out_ << "brightness level " << scene_ << " torch " << torch << " samples " << samples_ << " mean "
             << std::fixed << std::setprecision(1) << sum_ / samples_ << '\n'
             << std::defaultfloat;
    }
    sum_ = 0.0;
    samples_ = 0;
    torchOnSamples_ = 0;
}

} // namespace zv
