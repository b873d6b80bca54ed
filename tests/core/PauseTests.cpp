/*
 * Checks what a pause holds still in the engine and what goes on running. The fixture loads a
 * scene with two counting components, one held by a pause and one that runs through it, and plays
 * it before each test. The tests then pause, drive a number of frames or seconds headlessly and
 * compare the counters with a copy taken earlier or with a fixed number.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv {
namespace {

// Counts every callback and every resume of three routines, one per kind of wait.
class Ticker : public Component {
public:
    explicit Ticker(bool whilePaused = false) { runsWhilePaused = whilePaused; }

    void OnStart() override
    {
        StartRoutine(EverySecond());
        StartRoutine(EveryFrame());
        StartRoutine(WhenAsked());
    }
    void OnFrame() override { ++n.frames; }
    void OnPhysicsStep() override { ++n.steps; }

    // Kept apart from the component so that a test can copy all the counters at once and compare
    // later values with the copy.
    struct Counts {
        int frames = 0;
        int steps = 0;
        int seconds = 0;
        int nextFrames = 0;
        int untils = 0;
    };
    Counts n;

private:
    Routine EverySecond()
    {
        for (;;) {
            co_await WaitSeconds{1.0f};
            ++n.seconds;
        }
    }
    Routine EveryFrame()
    {
        for (;;) {
            co_await NextFrame{};
            ++n.nextFrames;
        }
    }
    Routine WhenAsked()
    {
        for (;;) {
            // The condition holds at once, so the count shows how often the engine resumes the
            // routine, which the tests expect to be once a frame.
            co_await WaitUntil{[] { return true; }};
            ++n.untils;
        }
    }
};

class LateDeltas : public EngineSystem {
public:
    void LateFrame(float delta) override { last = delta; }
    float last = -1.0f;
};

class EnginePause : public ::testing::Test {
protected:
    EnginePause()
    {
        late = &engine.AddSystem(std::make_unique<LateDeltas>());
        // The builder runs again on each load of scene 1 and points `held` and `free` at the new
        // components, so a test can go on using them after a reload.
        engine.RegisterScene(1, [this](Engine& e) {
            held = &e.CreateObject("held").AddComponent<Ticker>();
            free = &e.CreateObject("free").AddComponent<Ticker>(true);
        });
        engine.LoadSceneNow(1);
        driver.RunFor(2.0f);
    }

    Engine engine;
    // Declared after the engine because it is built from a reference to it.
    HeadlessDriver driver{engine};
    LateDeltas* late = nullptr;
    Ticker* held = nullptr;
    Ticker* free = nullptr;
};

TEST_F(EnginePause, HoldsTheClockStepsFrameCallbacksAndEveryKindOfRoutine)
{
    const Ticker::Counts before = held->n;
    const float time = engine.clock.time;
    SceneObject& doomed = engine.CreateObject("doomed");
    // Half a second is well within the ten seconds driven under pause, so the object would be gone
    // by then if the delay ran on driven time.
    engine.Destroy(doomed, 0.5f);
    const Ref<SceneObject> doomedRef(doomed);

    engine.SetPaused(true);
    driver.RunFor(10.0f);
    EXPECT_FLOAT_EQ(engine.clock.time, time);
    EXPECT_FLOAT_EQ(engine.clock.deltaTime, 0.0f);
    // Zero shows that LateFrame is still called under pause, with no time passed; without a call
    // the last running frame's delta would remain.
    EXPECT_FLOAT_EQ(late->last, 0.0f);
    EXPECT_EQ(held->n.frames, before.frames);
    EXPECT_EQ(held->n.steps, before.steps);
    EXPECT_EQ(held->n.seconds, before.seconds);
    EXPECT_EQ(held->n.nextFrames, before.nextFrames);
    EXPECT_EQ(held->n.untils, before.untils);
    EXPECT_TRUE(doomedRef) << "a delayed destruction waits for game time";

    engine.SetPaused(false);
    driver.RunFor(1.0f);
    EXPECT_NEAR(engine.clock.time, time + 1.0f, 0.02f);
    EXPECT_GT(late->last, 0.0f);
    // The lower bounds leave room for a frame or step that falls on the edge of the second.
    EXPECT_GE(held->n.frames, before.frames + 59);
    EXPECT_GE(held->n.steps, before.steps + 49);
    EXPECT_EQ(held->n.seconds, before.seconds + 1);
    EXPECT_GE(held->n.nextFrames, before.nextFrames + 59);
    EXPECT_GE(held->n.untils, before.untils + 59);
    EXPECT_FALSE(doomedRef);
}

TEST_F(EnginePause, AComponentThatRunsWhilePausedKeepsItsFrameCallbackAndFrameRoutines)
{
    const Ticker::Counts before = free->n;
    engine.SetPaused(true);
    // Driven by frames, not seconds, so the expected counts are exact.
    driver.Run(30);
    EXPECT_EQ(free->n.frames, before.frames + 30);
    EXPECT_EQ(free->n.nextFrames, before.nextFrames + 30);
    EXPECT_EQ(free->n.untils, before.untils + 30);
    // Its waits in game seconds still wait for the game clock, and physics does not step for it.
    EXPECT_EQ(free->n.seconds, before.seconds);
    EXPECT_EQ(free->n.steps, before.steps);
}

TEST_F(EnginePause, APauseTakenInAFrameCallbackHoldsTheRestOfThatFrame)
{
    class Pauser : public Component {
    public:
        void OnFrame() override { engine().SetPaused(true); }
    };
    // Created before "after", so its callback is expected to run first and pause the frame before
    // the Ticker's turn.
    engine.CreateObject("pauser").AddComponent<Pauser>();
    Ticker& after = engine.CreateObject("after").AddComponent<Ticker>();
    driver.Run(3);
    EXPECT_EQ(after.n.frames, 0);
    EXPECT_TRUE(engine.Paused());
}

TEST_F(EnginePause, LoadingASceneEndsThePause)
{
    engine.SetPaused(true);
    engine.LoadScene(1);
    // LoadScene is given a frame to take effect, while LoadSceneNow below is checked at once.
    driver.Run(1);
    EXPECT_FALSE(engine.Paused());
    driver.Run(2);
    // `held` is now the new Ticker, counting from zero: the frame that loaded the scene gave it no
    // callback, the next two gave one each.
    EXPECT_EQ(held->n.frames, 2) << "the new scene plays";

    engine.SetPaused(true);
    engine.LoadSceneNow(1);
    EXPECT_FALSE(engine.Paused());
}

} // namespace
} // namespace zv
