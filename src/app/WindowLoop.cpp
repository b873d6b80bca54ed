#include "app/WindowLoop.h"

#include "app/AppLifecycle.h"
#include "app/BrightnessProbe.h"
#include "app/pilot/Pilot.h"

#include "level/PauseController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlGameControllers.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

namespace zv {

namespace {

constexpr float kLongestFrame = 0.1f;
// Headless-looking runs (a screenshot) keep the fixed frame so that they repeat from their seed.
constexpr float kFixedFrame = 1.0f / 60.0f;

// The mouse looks around while a level is being played; it is free in menus, on the end panels and
// while the level is paused, so the panels' controls can be clicked.
void FollowPlayWithPointer(const Engine& engine, Input& input)
{
    const PauseController* level = PauseController::Instance;
    const bool capture = engine.CurrentScene() > 0 && level != nullptr && level->InPlay();
    if (capture != input.PointerCaptured()) {
        input.SetPointerCaptured(capture);
    }
}

} // namespace

WindowLoop::Result WindowLoop::Run(Engine& engine, Window& window, std::optional<int> frames,
                                   const std::string& screenshot, Pilot* pilot, BrightnessProbe* probe)
{
    Result result;
    Renderer& renderer = engine.AddSystem(std::make_unique<Renderer>(engine, window));
    if (!renderer.Ready()) {
        result.error = "the renderer could not start: " + renderer.Error();
        renderer.Shutdown();
        return result;
    }
    Input& input = *engine.FindSystem<Input>();
    SdlInputSource source = window.MakeInputSource(input);
    AppLifecycle lifecycle(engine, &renderer);
    source.SetLifecycleListener(&lifecycle);
    source.SetControllers(engine.FindSystem<SdlGameControllers>());
    const bool fixedFrames = !screenshot.empty() || pilot != nullptr;

    auto last = std::chrono::steady_clock::now();
    while (!engine.QuitRequested() && (!frames || result.framesRun < *frames) && (pilot == nullptr || !pilot->Done())) {
        // Before the events are read, so what the pilot does on a virtual pad reaches this frame.
        if (pilot != nullptr) {
            pilot->BeforeFrame(kFixedFrame);  // it captures the pointer itself
        }
        if (!window.PumpEvents(&source) || source.QuitRequested()) {
            break;
        }
        if (source.InBackground()) {
            // Nothing is stepped or drawn until the app is back.
            source.WaitWhileInBackground();
            if (source.QuitRequested()) {
                break;
            }
            last = std::chrono::steady_clock::now();
        }
        const auto now = std::chrono::steady_clock::now();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        const Vec2 size = window.DrawableSize();
        input.SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        const float frame = fixedFrames ? kFixedFrame : std::min(elapsed, kLongestFrame);
        engine.RunFrame(frame);
        if (pilot == nullptr) {
            FollowPlayWithPointer(engine, input);
        }
        source.SyncPointerCapture();
        window.Swap();
        if (probe != nullptr) {
            probe->AfterFrame(engine, renderer, frame);
        }
        ++result.framesRun;
    }
    if (probe != nullptr) {
        probe->Finish();
    }
    if (!screenshot.empty()) {
        std::string error;
        if (!renderer.SaveScreenshot(screenshot, error)) {
            result.error = "could not write the screenshot " + screenshot + ": " + error;
        }
    }
    renderer.Shutdown();
    return result;
}

} // namespace zv
