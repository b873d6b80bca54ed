/*
 * Checks animator playback by stepping an engine through chosen frame lengths and then looking at
 * the current state, the events received and the positions of the animated parts. Many tests share
 * the small controller made by GunController, while the pose and blend tests build their own clips
 * with easily computed keys. Time moves on only through RunFrame, so each expected value follows
 * from the sum of the frame lengths run so far.
 */
#include "platform/anim/AnimationEventListener.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts the events it receives by name. Count looks a name up without inserting it, so the size
// of the map stays the number of different events received, which the disabled animator test
// relies on.
class EventRecorder : public Component, public AnimationEventListener {
public:
    void OnAnimationEvent(std::string_view operation) override { ++counts[std::string(operation)]; }
    int Count(const std::string& operation) const
    {
        const auto found = counts.find(operation);
        return found == counts.end() ? 0 : found->second;
    }
    std::map<std::string, int> counts;
};

// Declared ahead of the fixture because its Run method calls it.
void RunFrames(Engine& engine, float seconds, float frame);

// A model "Gun" > "Model" (animator) > "Body" > "Arm", in a running headless engine.
class AnimatorFixture : public ::testing::Test {
protected:
    AnimatorFixture()
    {
        engine.AddSystem(std::make_unique<AnimationSystem>());
        // The scene has an empty builder; the tests need a loaded scene to create objects in, not
        // any content.
        engine.RegisterScene(1, [](Engine&) {});
        engine.LoadSceneNow(1);
        gun = &engine.CreateObject("Gun");
        model = &engine.CreateObject("Model", &gun->transform());
        body = &engine.CreateObject("Body", &model->transform());
        arm = &engine.CreateObject("Arm", &body->transform());
    }

    // Puts the animator on Model, so clip tracks can name Body and Arm below it, while Gun above
    // it serves the event tests. No state is played here: the tests expect the first state added
    // to the controller to run by itself.
    Animator& AddAnimator(std::shared_ptr<const AnimatorController> controller)
    {
        Animator& animator = model->AddComponent<Animator>();
        animator.controller = std::move(controller);
        return animator;
    }

    void Run(float seconds, float frame = kFrame) { RunFrames(engine, seconds, frame); }

    Engine engine;
    SceneObject* gun = nullptr;
    SceneObject* model = nullptr;
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
};

void RunFrames(Engine& engine, float seconds, float frame)
{
    // Rounds instead of truncating, because a quotient such as 3.1 / 0.31 can land just below 10
    // in floating point and would lose a frame. With the default frame, 0.6 s gives 36 frames.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame(frame);
    }
}

std::shared_ptr<AnimationClip> Clip(const char* name, float duration, bool loop)
{
    return std::make_shared<AnimationClip>(name, duration, loop);
}

// Idle loops; "Fire" plays the one-shot Fire clip, which returns to Idle when it ends;
// Reload is only ever played directly and ends with "ReloadFinished".
std::shared_ptr<const AnimatorController> GunController()
{
    auto idle = Clip("idle", 1.0f, true);
    // LoopEnd sits exactly on the clip's length, so it is due at the moment the loop wraps, the
    // place where an event is easiest to miss or fire twice.
    idle->AddEvent(0.25f, "Step").AddEvent(1.0f, "LoopEnd");
    auto fire = Clip("fire", 0.3f, false);
    fire->AddEvent(0.1f, "Muzzle").AddEvent(0.3f, "FireEnd");
    // Fire is the one clip here that moves a part, so a changed Arm position shows that Fire has
    // posed it.
    fire->Track("Arm").PositionKey(0.0f, {0, 0, 0}).PositionKey(0.3f, {0, 0, -1});
    auto reload = Clip("reload", 0.5f, false);
    reload->AddEvent(0.2f, "Mid").AddEvent(0.5f, "ReloadFinished");

    auto controller = std::make_shared<AnimatorController>("gun");
    // Idle is added first and is therefore the state an untouched animator starts in.
    controller->AddState("Idle", idle);
    controller->AddState("Fire", fire);
    controller->AddState("Reload", reload);
    controller->AddTrigger("Fire");
    controller->AddTransition("Idle", "Fire", TransitionSpec::OnTrigger("Fire"));
    // Reload has no transition in or out, so an animator sent there by Play stays until another
    // Play call.
    controller->AddTransition("Fire", "Idle", TransitionSpec::AtExit());
    return controller;
}

TEST_F(AnimatorFixture, LoopingClipFiresEachEventOncePerLoopWhateverTheFrameLength)
{
    // The same 3.1 s is run as 186 short frames, as 10 frames of 0.31 s and as a single frame that
    // crosses three loop ends at once.
    for (const float frame : {kFrame, 0.31f, 3.1f}) {
        SCOPED_TRACE(frame);
        // A fresh engine for each frame length lets the counts and the clip time start from zero.
        Engine local;
        local.AddSystem(std::make_unique<AnimationSystem>());
        local.RegisterScene(1, [](Engine&) {});
        local.LoadSceneNow(1);
        SceneObject& object = local.CreateObject("Model");
        auto& recorder = object.AddComponent<EventRecorder>();
        object.AddComponent<Animator>().controller = GunController();
        RunFrames(local, 3.1f, frame);
        // Loops end at 1, 2 and 3 s; the step event is due at 0.25, 1.25 and 2.25 s.
        EXPECT_EQ(recorder.Count("Step"), 3);
        EXPECT_EQ(recorder.Count("LoopEnd"), 3);
    }
}

TEST_F(AnimatorFixture, OneShotClipFiresItsEndEventExactlyOnceAndHoldsItsLastFrame)
{
    auto& recorder = model->AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(GunController());
    animator.Play("Reload");
    // Two seconds are four times the clip's length, so an end event repeated while the last frame
    // is held would raise the count above one.
    Run(2.0f);
    EXPECT_EQ(recorder.Count("Mid"), 1);
    EXPECT_EQ(recorder.Count("ReloadFinished"), 1);
    EXPECT_EQ(animator.CurrentState(), "Reload");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

TEST_F(AnimatorFixture, EventsGoToTheNearestListeningObjectUpTheHierarchy)
{
    auto& gunListener = gun->AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(GunController());
    animator.Play("Reload");
    // 0.6 s takes the 0.5 s Reload past its end event. At this point the only listener is on Gun,
    // the parent of the animator's object.
    Run(0.6f);
    EXPECT_EQ(gunListener.Count("ReloadFinished"), 1);

    auto& modelListener = model->AddComponent<EventRecorder>();
    animator.Play("Reload");
    Run(0.6f);
    EXPECT_EQ(modelListener.Count("ReloadFinished"), 1);
    EXPECT_EQ(gunListener.Count("ReloadFinished"), 1) << "the own object's listener takes it first";

    // The component stays on the object but is disabled, so the search has to pass over it and go
    // on up to Gun.
    modelListener.SetEnabled(false);
    animator.Play("Reload");
    Run(0.6f);
    EXPECT_EQ(gunListener.Count("ReloadFinished"), 2) << "only live components listen";
}

TEST_F(AnimatorFixture, TriggerMovesTheStateAndIsConsumed)
{
    Animator& animator = AddAnimator(GunController());
    Run(0.1f);
    EXPECT_EQ(animator.CurrentState(), "Idle");

    animator.SetTrigger("Fire");
    engine.RunFrame(kFrame);
    EXPECT_EQ(animator.CurrentState(), "Fire");
    EXPECT_FALSE(animator.IsTriggerSet("Fire"));

    // Fire lasts 0.3 s, so after 0.4 s the animator is back in Idle. A trigger that was still set
    // would have started Fire again at about 0.3 s, and the state would read Fire here.
    Run(0.4f);
    EXPECT_EQ(animator.CurrentState(), "Idle") << "the consumed trigger does not fire again";
}

TEST_F(AnimatorFixture, TriggerStaysSetUntilATransitionUsesItAndResetClearsIt)
{
    Animator& animator = AddAnimator(GunController());
    animator.Play("Reload");
    animator.SetTrigger("Fire");
    Run(1.0f);
    EXPECT_EQ(animator.CurrentState(), "Reload") << "no transition from Reload uses the trigger";
    EXPECT_TRUE(animator.IsTriggerSet("Fire"));

    // The trigger set during Reload is still waiting, and Idle has a transition that uses it, so
    // one frame is enough to reach Fire.
    animator.Play("Idle");
    engine.RunFrame(kFrame);
    EXPECT_EQ(animator.CurrentState(), "Fire");

    // Lets Fire run out and return to Idle first. The reset is then tested in the state where the
    // trigger would otherwise take effect.
    Run(0.5f);
    animator.SetTrigger("Fire");
    animator.ResetTrigger("Fire");
    Run(0.2f);
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, PlayJumpsToTheStartOfAState)
{
    Animator& animator = AddAnimator(GunController());
    Run(0.5f);
    animator.Play("Reload");
    EXPECT_EQ(animator.CurrentState(), "Reload");
    // Play changes the state at once but does not advance it; the next frame of 0.1 s then covers
    // a fifth of the 0.5 s clip.
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    engine.RunFrame(0.1f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorFixture, OneLongStepThroughATransitionFiresEveryCrossedEventOnce)
{
    auto& recorder = model->AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(GunController());
    // Idle is only 1/60 s in when the trigger is set, well short of its event at 0.25 s, so the
    // Step counted below must come from the Idle pass after Fire.
    engine.RunFrame(kFrame);
    animator.SetTrigger("Fire");
    // Fire runs 0.3 s and hands over to Idle, which then runs 0.3 s and passes its step event.
    engine.RunFrame(0.6f);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_EQ(recorder.Count("Muzzle"), 1);
    EXPECT_EQ(recorder.Count("FireEnd"), 1);
    EXPECT_EQ(recorder.Count("Step"), 1);
    // Idle moves on from 0.3 s to 0.4 s, where it has no event, so a changed count would mean that
    // the long step's events were delivered again.
    Run(0.1f);
    EXPECT_EQ(recorder.Count("Muzzle"), 1);
    EXPECT_EQ(recorder.Count("Step"), 1);
}

TEST_F(AnimatorFixture, ReplayingAStateStartsANewPassWithoutRefiringTheOldOne)
{
    auto& recorder = model->AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(GunController());
    animator.Play("Fire");
    engine.RunFrame(0.15f);
    EXPECT_EQ(recorder.Count("Muzzle"), 1);
    // The first pass stood at 0.15 s, beyond Muzzle at 0.1 s. The second starts from zero: after
    // 0.05 s it has not reached the event, and after another 0.1 s it has passed it.
    animator.Play("Fire");
    engine.RunFrame(0.05f);
    EXPECT_EQ(recorder.Count("Muzzle"), 1);
    engine.RunFrame(0.1f);
    EXPECT_EQ(recorder.Count("Muzzle"), 2);
}

TEST_F(AnimatorFixture, DisabledAnimatorPosesNothingAndFiresNothing)
{
    auto& recorder = model->AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(GunController());
    engine.RunFrame(kFrame);
    animator.SetEnabled(false);
    animator.Play("Fire");
    // A position that none of the clips produces, so a pose written while the animator is disabled
    // would be noticed.
    arm->transform().SetLocalPosition({5, 5, 5});
    Run(1.0f);
    EXPECT_EQ(arm->transform().LocalPosition(), Vec3(5, 5, 5));
    EXPECT_EQ(recorder.counts.size(), 0u);

    animator.SetEnabled(true);
    // One frame poses Arm again but leaves Fire far from Muzzle at 0.1 s. Had time run on during
    // the disabled second, the clip would already have passed that event.
    engine.RunFrame(kFrame);
    EXPECT_NE(arm->transform().LocalPosition(), Vec3(5, 5, 5));
    EXPECT_EQ(recorder.Count("Muzzle"), 0) << "play resumes where it stood, at the start of Fire";
}

// Turns its own animator off when the blow lands, as a ragdoll death does.
class DisablesOnEvent : public Component, public AnimationEventListener {
public:
    void OnAnimationEvent(std::string_view) override
    {
        ++count;
        // Disables the animator from inside its own event delivery, so the animator has to notice
        // the change between two events of one step. It needs an Animator on the same object.
        object().GetComponent<Animator>()->SetEnabled(false);
    }
    int count = 0;
};

TEST_F(AnimatorFixture, AnimatorSwitchedOffByAnEventStopsAtOnceAndDoesNotRefireLater)
{
    auto& listener = model->AddComponent<DisablesOnEvent>();
    Animator& animator = AddAnimator(GunController());
    animator.Play("Reload");
    // One step covers both Mid at 0.2 s and ReloadFinished at 0.5 s, so the second event has to be
    // dropped halfway through the step.
    engine.RunFrame(0.6f);
    EXPECT_EQ(listener.count, 1) << "Mid disabled it, so ReloadFinished did not fire";
    // The event that was cut off must not be made up for once the animator is enabled again.
    animator.SetEnabled(true);
    Run(0.3f);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(AnimatorFixture, KeyFramedPartsReachTheirKeysOnNestedParts)
{
    auto swing = Clip("swing", 1.0f, false);
    // Arm is two levels below the animator and is named without a path, so the lookup has to go
    // deeper than direct children.
    swing->Track("Arm")
        .PositionKey(0.0f, {0, 0, 0})
        .PositionKey(1.0f, {0, 2, 0})
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(1.0f, Quat::AngleAxis(90, Vec3::Up()))
        .ScaleKey(0.0f, Vec3::One())
        .ScaleKey(1.0f, {2, 2, 2});
    // Body moves out and back, so its middle key matters: going straight from the first key to the
    // last would give x = 1 at half time instead of 3.
    swing->Track("Body").PositionKey(0.0f, {1, 0, 0}).PositionKey(0.5f, {3, 0, 0}).PositionKey(1.0f, {1, 0, 0});
    auto controller = std::make_shared<AnimatorController>("swing");
    controller->AddState("Swing", swing);
    AddAnimator(controller);

    const Transform& a = arm->transform();
    // Halfway through the 1 s clip Arm has covered half of each channel: y is 1 of 2 and the turn
    // is 45 of 90 degrees.
    engine.RunFrame(0.5f);
    EXPECT_NEAR(a.LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(a.LocalRotation(), Quat::Identity()), 45.0f, 0.05f);
    EXPECT_NEAR(body->transform().LocalPosition().x, 3.0f, 1e-4f);

    // The clip is now 1.5 s in, past its end, and every part has to rest on its last key.
    Run(1.0f);
    EXPECT_NEAR(a.LocalPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(a.LocalRotation(), Quat::AngleAxis(90, Vec3::Up())), 0.0f, 0.05f);
    EXPECT_NEAR(a.LocalScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(body->transform().LocalPosition().x, 1.0f, 1e-5f);
}

// A finished clip is not sampled again each frame, yet the part still ends every frame on its last
// key: moved by someone else, it is put back; played again, it moves from the first key.
TEST_F(AnimatorFixture, HeldLastFrameIsKeptAgainstOutsideMovesAndReplayMovesAgain)
{
    auto lift = Clip("lift", 0.5f, false);
    lift->Track("Arm")
        .PositionKey(0.0f, {0, 0, 0})
        .PositionKey(0.5f, {0, 2, 0})
        .RotationKey(0.0f, Quat::Identity())
        .RotationKey(0.5f, Quat::AngleAxis(90, Vec3::Up()));
    auto controller = std::make_shared<AnimatorController>("lift");
    controller->AddState("Lift", lift);
    Animator& animator = AddAnimator(controller);
    Transform& a = arm->transform();
    // Runs for twice the clip's length, so the pose read next is the held one.
    Run(1.0f);
    const Vec3 heldPosition = a.LocalPosition();
    const Quat heldRotation = a.LocalRotation();
    EXPECT_NEAR(heldPosition.y, 2.0f, 1e-5f);

    // Each case disturbs one channel and leaves the others at their expected values. Position and
    // rotation have keys and must be put back, while scale has none and must be left alone.
    struct Move {
        const char* what;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    for (const Move& move : {Move{"position", {5, 5, 5}, heldRotation, Vec3::One()},
                             Move{"rotation", heldPosition, Quat::AngleAxis(10, Vec3::Right()), Vec3::One()},
                             Move{"untracked scale", heldPosition, heldRotation, {3, 3, 3}}}) {
        SCOPED_TRACE(move.what);
        a.SetLocalPosition(move.position);
        a.SetLocalRotation(move.rotation);
        a.SetLocalScale(move.scale);
        engine.RunFrame(kFrame);
        EXPECT_EQ(a.LocalPosition(), heldPosition);
        EXPECT_EQ(a.LocalRotation(), heldRotation);
        EXPECT_EQ(a.LocalScale(), move.scale) << "a channel without keys stays as it was set";
    }

    animator.Play("Lift");
    // Half of the 0.5 s clip brings Arm halfway up, to y = 1, which shows that Play ended the
    // hold.
    engine.RunFrame(0.25f);
    EXPECT_NEAR(a.LocalPosition().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorFixture, BlendedTransitionEasesFromTheOldPoseToTheNewClip)
{
    // Each clip has a single key and so a constant pose, y = 0 or y = 4. A height in between can
    // then come only from the blend.
    auto low = Clip("low", 1.0f, true);
    low->Track("Arm").PositionKey(0.0f, {0, 0, 0});
    auto high = Clip("high", 1.0f, true);
    high->Track("Arm").PositionKey(0.0f, {0, 4, 0});
    auto controller = std::make_shared<AnimatorController>("blend");
    controller->AddState("Low", low);
    controller->AddState("High", high);
    controller->AddTrigger("Up");
    // The transition names just its target, so the trigger can lead to High from whatever state is
    // playing.
    controller->AddAnyStateTransition("High", TransitionSpec::OnTrigger("Up").Blend(0.2f));
    Animator& animator = AddAnimator(controller);
    engine.RunFrame(0.1f);

    animator.SetTrigger("Up");
    engine.RunFrame(0.1f);  // the transition starts in this step
    // The step that starts the blend adds nothing to it, so after this one 0.1 s of the 0.2 s has
    // passed and Arm is halfway, at y = 2. The later 0.15 s goes beyond the end of the blend.
    engine.RunFrame(0.1f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(arm->transform().LocalPosition().y, 2.0f, 1e-4f);
    engine.RunFrame(0.15f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_NEAR(arm->transform().LocalPosition().y, 4.0f, 1e-5f);
}

TEST_F(AnimatorFixture, CopiesShareOneControllerButPlayOnTheirOwn)
{
    const auto controller = GunController();
    Animator& first = AddAnimator(controller);
    SceneObject& other = engine.CreateObject("Other");
    // The second animator gets an Arm of its own, since the Fire clip names that part and Model's
    // Arm is not below Other.
    engine.CreateObject("Arm", &other.transform());
    Animator& second = other.AddComponent<Animator>();
    // Both animators point to one constant controller, so the current state and the set triggers
    // have to live in each animator.
    second.controller = controller;

    first.SetTrigger("Fire");
    engine.RunFrame(kFrame);
    EXPECT_EQ(first.CurrentState(), "Fire");
    EXPECT_EQ(second.CurrentState(), "Idle");
    EXPECT_FALSE(second.IsTriggerSet("Fire"));
}

TEST_F(AnimatorFixture, MistakesAreReportedByName)
{
    CapturingLogSink log;
    // Declared after the sink it is built from, so it is destroyed first and never outlasts it.
    ScopedLogSink scope(log);

    auto clip = Clip("wave", 1.0f, true);
    clip->Track("Tail").PositionKey(0.0f, {0, 1, 0});
    auto controller = std::make_shared<AnimatorController>("dog");
    // A clip without length is refused with -1. Wave is the state playing at the end of the test,
    // so the refused state has not taken the place of the first one.
    EXPECT_EQ(controller->AddState("Empty", Clip("empty", 0.0f, false)), -1);
    EXPECT_TRUE(log.Contains("'Empty'"));
    controller->AddState("Wave", clip);
    EXPECT_FALSE(controller->AddTransition("Wave", "Sit", TransitionSpec::AtExit()));
    EXPECT_TRUE(log.Contains("Sit"));
    // Wave exists at both ends of this transition; it is refused because no trigger named Bark was
    // added to the controller.
    EXPECT_FALSE(controller->AddTransition("Wave", "Wave", TransitionSpec::OnTrigger("Bark")));
    EXPECT_TRUE(log.Contains("'Bark'"));
    // This spec was made with neither a trigger nor an exit condition, so nothing could ever start
    // the transition.
    EXPECT_FALSE(controller->AddTransition("Wave", "Wave", TransitionSpec()));

    Animator& animator = AddAnimator(controller);
    // Whether a track's part exists depends on the objects below the animator, so this mistake is
    // looked for after a frame has run on a real hierarchy.
    engine.RunFrame(kFrame);
    EXPECT_TRUE(log.Contains("part 'Tail'"));
    animator.SetTrigger("Jump");
    EXPECT_TRUE(log.Contains("trigger 'Jump'"));
    // Playing an unknown state leaves the current one running.
    animator.Play("Roll");
    EXPECT_EQ(animator.CurrentState(), "Wave");
}

} // namespace
} // namespace zv
