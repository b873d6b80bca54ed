/*
 * Feeds synthetic SDL events for background, foreground, minimise, terminate and low memory to the
 * app and checks how the level, sound and rendering respond. The fixture tests hand events
 * straight to SdlInputSource::Handle, whose listener is an AppLifecycle on the same engine, and
 * then read the pause controller, its panel and the mixer. The last test puts events on SDL's own
 * queue and lets WindowLoop::Run fetch them, so real waiting and GPU uploads take part.
 * PauseController::Instance is static and is read only after a level has been loaded, while
 * GameManager::currentGun is reset before each load so that no gun carries over between tests.
 */
#include "pilot/PilotWorld.h"

#include "app/AppLifecycle.h"
#include "app/WindowLoop.h"
#include "game/GameManager.h"
#include "level/PauseController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/gl/Renderer.h"
#include "support/HiddenWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace zv {
namespace {

using Clock = std::chrono::steady_clock;

SDL_Event AppEvent(Uint32 type)
{
    // Value-initialised, so fields a test does not set, such as those of the window event, read as
    // zero.
    SDL_Event event{};
    event.type = type;
    return event;
}

// Counts the frames and physics steps the level runs, pause or not.
class FrameCounter : public Component {
public:
    // Needed for the window loop test, which expects ten counted frames in a level that stays
    // paused.
    FrameCounter() { runsWhilePaused = true; }
    void OnFrame() override
    {
        ++frames;
        // Taken on the same clock as backAt in the window loop test, so the two tick counts can be
        // compared.
        lastFrame = Clock::now();
    }
    // Expected to stay at zero in a paused level although runsWhilePaused is set, which shows that
    // physics stops while frames go on.
    void OnPhysicsStep() override { ++steps; }
    int frames = 0;
    int steps = 0;
    Clock::time_point lastFrame;
};

class LifecycleInLevel : public ::testing::Test {
protected:
    // The assertions protect the tests, which dereference Instance without a check: a fatal
    // failure in SetUp keeps the test body from running.
    void SetUp() override
    {
        GameManager::currentGun = 0;
        world.engine.LoadSceneNow(world.FirstLevel());
        source.SetLifecycleListener(&lifecycle);
        world.engine.RunFrame(kFrame);
        ASSERT_NE(PauseController::Instance, nullptr);
        ASSERT_FALSE(PauseController::Instance->IsPaused());
    }

    // Bypasses SDL's queue and handles the event within the call, so its effects can be checked
    // without running a frame.
    void Send(Uint32 type) { source.Handle(AppEvent(type)); }
    bool PanelShown() const { return PauseController::Instance->pausePanel->ActiveInHierarchy(); }
    Mixer& mixer() { return world.engine.FindSystem<AudioSystem>()->mixer(); }

    // Must stay the first member: source and lifecycle are built from its engine, and members are
    // destroyed in reverse order, so the engine outlives both.
    PilotWorld world{1};
    SdlInputSource source{*world.engine.FindSystem<Input>()};
    AppLifecycle lifecycle{world.engine, nullptr};
};

TEST_F(LifecycleInLevel, TheBackgroundPausesWithThePanelAndHoldsTheSoundAndTheForegroundLeavesItPaused)
{
    Send(SDL_APP_WILLENTERBACKGROUND);
    Send(SDL_APP_DIDENTERBACKGROUND);
    EXPECT_TRUE(source.InBackground());
    EXPECT_TRUE(PauseController::Instance->IsPaused()) << "paused at once, before any frame";
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(mixer().Paused());

    Send(SDL_APP_WILLENTERFOREGROUND);
    Send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(source.InBackground());
    // Gives a resume that waits for the next frame the chance to show itself before the pause is
    // checked again.
    world.engine.RunFrame(kFrame);
    EXPECT_TRUE(PauseController::Instance->IsPaused()) << "the player taps RESUME";
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(mixer().Paused());
}

TEST_F(LifecycleInLevel, AMinimisedWindowCountsAsTheBackground)
{
    // SDL reports minimising as a general window event with the detail in a second field, so the
    // type alone does not identify it.
    SDL_Event minimised = AppEvent(SDL_WINDOWEVENT);
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    source.Handle(minimised);
    EXPECT_TRUE(source.InBackground());
    EXPECT_TRUE(PauseController::Instance->IsPaused());
    SDL_Event restored = minimised;
    restored.window.event = SDL_WINDOWEVENT_RESTORED;
    source.Handle(restored);
    EXPECT_FALSE(source.InBackground());
}

TEST_F(LifecycleInLevel, TheSystemEndingTheAppQuitsCleanly)
{
    Send(SDL_APP_TERMINATING);
    EXPECT_TRUE(source.QuitRequested());
    EXPECT_TRUE(world.engine.QuitRequested());
}

// The real window loop: sent to the background it sleeps on the event queue, drawing and stepping
// nothing, until the system brings it back; a low-memory warning then frees the meshes' GPU copies
// and the next frames upload and draw them again.
TEST(LifecycleWindowLoop, DrawsNothingInTheBackgroundAndRebuildsWhatLowMemoryFreed)
{
    test::HiddenWindow window;
    window.Open("lifecycle");
    if (window.Get() == nullptr) {
        GTEST_SKIP() << window.SkipReason();
    }
    // SDL_AddTimer below depends on this subsystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    PilotWorld world(2);
    GameManager::currentGun = 0;
    world.engine.LoadSceneNow(world.FirstLevel());
    FrameCounter& counter = world.engine.CreateObject("Counter").AddComponent<FrameCounter>();
    // A few frames first, so the meshes are on the GPU before the app leaves: the foreground and the
    // low-memory warning may then arrive in one poll and still find copies to free.
    const WindowLoop::Result before = WindowLoop::Run(world.engine, *window.Get(), 3, "");
    ASSERT_TRUE(before.error.empty()) << before.error;
    ASSERT_GT(world.engine.FindSystem<Renderer>()->LastFrame().meshDrawCalls, 0);
    // Drops the three warm-up frames, so that the later count covers the second run alone.
    counter.frames = 0;
    counter.steps = 0;

    // Queued before the loop starts, so the loop meets it on its first poll rather than after some
    // frames.
    SDL_Event background = AppEvent(SDL_APP_DIDENTERBACKGROUND);
    SDL_PushEvent(&background);
    // Static because a lambda used as a C callback cannot capture, and atomic because SDL runs
    // timer callbacks on another thread.
    static std::atomic<long long> backAt{0};
    constexpr Uint32 kAwayMilliseconds = 400;
    const Clock::time_point sent = Clock::now();
    const SDL_TimerID timer = SDL_AddTimer(kAwayMilliseconds, [](Uint32, void*) -> Uint32 {
        // Stored before the foreground event is pushed, so a frame woken by that event cannot
        // carry an earlier time.
        backAt = Clock::now().time_since_epoch().count();
        SDL_Event foreground{};
        foreground.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&foreground);
        SDL_Event lowMemory{};
        lowMemory.type = SDL_APP_LOWMEMORY;
        SDL_PushEvent(&lowMemory);
        // Zero tells SDL not to repeat the timer.
        return 0;
    }, nullptr);
    ASSERT_NE(timer, 0) << SDL_GetError();

    const WindowLoop::Result run = WindowLoop::Run(world.engine, *window.Get(), 10, "");
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_EQ(run.framesRun, 10);
    // The clock was read before the timer was set, so a loop that really slept cannot finish in
    // under 400 ms.
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(kAwayMilliseconds));
    EXPECT_EQ(counter.frames, 10) << "every frame ran after the app came back";
    EXPECT_EQ(counter.steps, 0) << "the level came back paused";
    EXPECT_TRUE(PauseController::Instance->IsPaused());
    EXPECT_TRUE(log.Contains("low memory: freed the GPU copies of"));
    // The message checked above would also match a count of zero, hence this second check.
    EXPECT_FALSE(log.Contains("copies of 0 meshes")) << "the meshes drawn before the app left were freed";
    const Renderer* renderer = world.engine.FindSystem<Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(renderer->LastFrame().meshDrawCalls, 0) << "the freed meshes were uploaded and drawn again";
    EXPECT_GT(counter.lastFrame.time_since_epoch().count(), backAt.load());
}

} // namespace
} // namespace zv
