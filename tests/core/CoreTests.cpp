/*
 * Tests the engine core without a window: object lifecycle, scenes, component lookup, transforms,
 * routines, the fixed-step clock, random numbers, logging and rotations. Most tests build a small
 * Engine, create objects in it and step it by hand with RunFrame or a HeadlessDriver. Lifecycle
 * callbacks write into a Journal, which is declared before the engine because components keep a
 * reference to it until teardown. Checks placed before and after a frame show which work happens
 * at once and which waits.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records every callback with its object's name, so ordering can be checked.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    int Count(const std::string& s) const { return static_cast<int>(std::count(lines.begin(), lines.end(), s)); }
    // Gives the position of the first match, or -1 if the line was never written; callers that
    // compare order must rule out -1 first.
    std::ptrdiff_t IndexOf(const std::string& s) const
    {
        const auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : it - lines.begin();
    }
};

// Lifecycle callbacks go to the journal, while frames and physics steps are just counted, so the
// journal stays short and its order easy to check.
class Recorder : public Component {
public:
    explicit Recorder(Journal& journal) : journal_(journal) {}
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { ++steps; }
    void OnDestroy() override { Note("destroy"); }

    int frames = 0;
    int steps = 0;

private:
    // Writes lines such as "a:create", the form that Count and IndexOf are asked for.
    void Note(const char* what) { journal_.Add(object().name + ":" + what); }
    Journal& journal_;
};

TEST(SceneLifecycle, EveryCreationRunsBeforeAnyStart)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.RegisterScene(1, [&](Engine& e) {
        for (const char* name : {"a", "b", "c"}) {
            e.CreateObject(name).AddComponent<Recorder>(journal);
        }
    });
    engine.LoadSceneNow(1);
    engine.RunFrame(kFrame);

    const auto lastCreate = std::max({journal.IndexOf("a:create"), journal.IndexOf("b:create"), journal.IndexOf("c:create")});
    // A missing start yields -1 and becomes the minimum, so the check on firstStart proves that
    // all three objects started.
    const auto firstStart = std::min({journal.IndexOf("a:start"), journal.IndexOf("b:start"), journal.IndexOf("c:start")});
    ASSERT_GE(lastCreate, 0);
    ASSERT_GE(firstStart, 0);
    EXPECT_LT(lastCreate, firstStart);
}

TEST(SceneLifecycle, CopiedTemplateCreatesAtOnceAndStartsBeforeItsFirstFrame)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    // The builder makes a root with one child and returns the root; Instantiate is expected to
    // copy the whole tree.
    const Template& crate = engine.templates().Register("crate", [&](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject("crate");
        root.AddComponent<Recorder>(journal);
        e.CreateObject("lid", &root.transform()).AddComponent<Recorder>(journal);
        return root;
    });
    engine.RegisterScene(1, [](Engine&) {});
    engine.LoadSceneNow(1);

    SceneObject& copy = engine.Instantiate(crate, {1, 2, 3}, Quat::AngleAxis(90, Vec3::Up()));
    // The journal has been recording since Register, so a template that reported its own creation
    // as well would make this 2.
    EXPECT_EQ(journal.Count("crate:create"), 1);
    EXPECT_EQ(journal.Count("lid:create"), 1);
    EXPECT_EQ(journal.Count("crate:start"), 0);
    EXPECT_EQ(copy.transform().Position(), Vec3(1, 2, 3));
    ASSERT_EQ(copy.transform().ChildCount(), 1u);

    engine.RunFrame(kFrame);
    EXPECT_EQ(journal.Count("crate:start"), 1);
    // One RunFrame both starts the copy and gives it its first OnFrame.
    EXPECT_EQ(copy.GetComponent<Recorder>()->frames, 1);
    EXPECT_EQ(engine.templates().Find("nothing"), nullptr);
}

TEST(SceneLifecycle, InactiveObjectsWaitForActivationAndDisabledComponentsSkipCallbacks)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.RegisterScene(1, [](Engine&) {});
    engine.LoadSceneNow(1);

    SceneObject& parent = engine.CreateObject("parent");
    SceneObject& child = engine.CreateObject("child", &parent.transform());
    parent.SetActive(false);
    // The child is not switched off itself, but its parent is, so OnCreate has to wait until the
    // parent is activated.
    auto& recorder = child.AddComponent<Recorder>(journal);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(journal.Count("child:create"), 0);

    parent.SetActive(true);
    EXPECT_EQ(journal.Count("child:create"), 1);
    engine.RunFrame(kFrame);
    EXPECT_EQ(recorder.frames, 1);

    recorder.SetEnabled(false);
    engine.RunFrame(kFrame);
    // Still 1: the second frame passed the disabled component by, although its object is active.
    EXPECT_EQ(recorder.frames, 1);
    EXPECT_EQ(journal.Count("child:disable"), 1);
}

TEST(SceneLifecycle, DestructionIsDeferredToTheEndOfTheFrameOrItsDelay)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.RegisterScene(1, [](Engine&) {});
    engine.LoadSceneNow(1);

    SceneObject& now = engine.CreateObject("now");
    now.AddComponent<Recorder>(journal);
    engine.CreateObject("child", &now.transform()).AddComponent<Recorder>(journal);
    SceneObject& later = engine.CreateObject("later");
    later.AddComponent<Recorder>(journal);
    // A Ref turns false once its object is gone, so it can be tested after destruction, when the
    // plain references now and later must not be touched.
    const Ref<SceneObject> nowRef(now);
    const Ref<SceneObject> laterRef(later);

    engine.Destroy(now);
    engine.Destroy(later, 0.5f);
    EXPECT_TRUE(nowRef);  // still there until the frame ends
    engine.RunFrame(kFrame);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(journal.Count("now:destroy"), 1);
    // Destroying the parent takes the child with it, and each reports it once.
    EXPECT_EQ(journal.Count("child:destroy"), 1);

    // With the frame above, about 0.47 s have passed here, short of the 0.5 s delay; the next run
    // takes it to about 0.57 s.
    HeadlessDriver(engine).RunFor(0.45f);
    EXPECT_TRUE(laterRef);
    HeadlessDriver(engine).RunFor(0.1f);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(journal.Count("later:destroy"), 1);
}

TEST(SceneLifecycle, DestroyingOneComponentKeepsTheObject)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.RegisterScene(1, [](Engine&) {});
    engine.LoadSceneNow(1);
    SceneObject& object = engine.CreateObject("o");
    auto& recorder = object.AddComponent<Recorder>(journal);
    const Ref<Component> ref(recorder);
    engine.Destroy(recorder);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(ref);
    // The object is still usable, and the lookup no longer finds the removed component.
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.Count("o:destroy"), 1);
}

TEST(Scenes, LoadReplacesTheSceneAtFrameEndAndKeepsMarkedObjects)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    engine.RegisterScene(0, [&](Engine& e) {
        e.CreateObject("menu").AddComponent<Recorder>(journal);
        SceneObject& broker = e.CreateObject("broker");
        broker.AddComponent<Recorder>(journal);
        e.KeepAcrossScenes(broker);
    });
    engine.RegisterScene(1, [&](Engine& e) { e.CreateObject("level").AddComponent<Recorder>(journal); });
    engine.LoadSceneNow(0);
    engine.RunFrame(kFrame);

    // LoadScene only asks for the change, so the menu is still found on the next line;
    // LoadSceneNow above switches at once.
    engine.LoadScene(1);
    EXPECT_NE(engine.FindObject("menu"), nullptr);
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.CurrentScene(), 1);
    EXPECT_EQ(engine.FindObject("menu"), nullptr);
    EXPECT_NE(engine.FindObject("broker"), nullptr);
    EXPECT_NE(engine.FindObject("level"), nullptr);
    // The broker was marked with KeepAcrossScenes, so it passes into scene 1 without being
    // destroyed, unlike the menu.
    EXPECT_EQ(journal.Count("broker:destroy"), 0);
    EXPECT_EQ(journal.Count("menu:destroy"), 1);
}

TEST(Scenes, TagsFindOnlyActiveObjects)
{
    Engine engine;
    engine.RegisterScene(1, [](Engine& e) {
        for (int i = 0; i < 3; ++i) {
            e.CreateObject("box").tag = "EnemySpawnArea";
        }
        // The fourth object has the same tag but is inactive, so the search must return 3.
        SceneObject& off = e.CreateObject("off");
        off.tag = "EnemySpawnArea";
        off.SetActive(false);
    });
    engine.LoadSceneNow(1);
    EXPECT_EQ(engine.FindObjectsWithTag("EnemySpawnArea").size(), 3u);
    EXPECT_TRUE(engine.FindObjectsWithTag("Player").empty());
}

TEST(Objects, IdentitiesAreNonZeroAndUnique)
{
    Engine engine;
    const SceneObject& a = engine.CreateObject("a");
    const SceneObject& b = engine.CreateObject("b");
    EXPECT_NE(a.Id(), 0);
    EXPECT_NE(a.Id(), b.Id());
}

TEST(Objects, ComponentLookupOnSelfChildrenParentAndRoot)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    SceneObject& root = engine.CreateObject("root");
    SceneObject& mid = engine.CreateObject("mid", &root.transform());
    SceneObject& leaf = engine.CreateObject("leaf", &mid.transform());
    auto& leafRecorder = leaf.AddComponent<Recorder>(journal);
    auto& rootRecorder = root.AddComponent<Recorder>(journal);

    // The middle object has no recorder of its own, so each lookup has to move: down to the leaf,
    // or up to the root.
    EXPECT_EQ(mid.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &leafRecorder);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &rootRecorder);
    EXPECT_EQ(leaf.GetComponentInRoot<Recorder>(), &rootRecorder);
    // An inactive child is passed over unless the caller passes true.
    leaf.SetActive(false);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(true), &leafRecorder);
}

// Allows a small error in each coordinate, because rotating through a float quaternion is not
// exact.
void ExpectNear(const Vec3& a, const Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transforms, ReparentingKeepsWorldPositionOrLocalValues)
{
    Engine engine;
    SceneObject& platform = engine.CreateObject("platform");
    platform.transform().SetPosition({10, 0, 0});
    platform.transform().SetRotation(Quat::AngleAxis(90, Vec3::Up()));
    SceneObject& player = engine.CreateObject("player");
    player.transform().SetPosition({10, 1, 5});

    // Passing true keeps the world position and works out the local one. The player is (0, 1, 5)
    // from the platform; undoing the platform's 90 degree turn makes that (-5, 1, 0).
    player.transform().SetParent(&platform.transform(), true);
    ExpectNear(player.transform().Position(), {10, 1, 5});
    ExpectNear(player.transform().LocalPosition(), {-5, 1, 0});

    // Moving the platform by 10 along x carries the player from x 10 to x 20.
    platform.transform().SetPosition({20, 0, 0});
    ExpectNear(player.transform().Position(), {20, 1, 5});

    player.transform().SetParent(nullptr, true);
    ExpectNear(player.transform().Position(), {20, 1, 5});

    SceneObject& gun = engine.CreateObject("gun");
    gun.transform().SetLocalPosition({0, 0, 1});
    // Passing false keeps the local values instead, so the gun jumps in the world: its (0, 0, 1)
    // is turned to point along x and added to 20, giving (21, 0, 0).
    gun.transform().SetParent(&platform.transform(), false);
    ExpectNear(gun.transform().LocalPosition(), {0, 0, 1});
    ExpectNear(gun.transform().Position(), {21, 0, 0});
    EXPECT_EQ(platform.transform().Child(0), &gun.transform());
}

TEST(Transforms, ParentingUnderOwnDescendantIsRefused)
{
    Engine engine;
    SceneObject& a = engine.CreateObject("a");
    SceneObject& b = engine.CreateObject("b", &a.transform());
    // Accepting this would make a loop of parents, and any walk up or down the tree would never
    // end. The call must leave both links as they were.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().Parent(), nullptr);
    EXPECT_EQ(b.transform().Parent(), &a.transform());
}

// root > shelf > box > "key"; root > "key" (a later sibling); root > drawer > "key"
TEST(Transforms, FindDescendantTakesTheFirstDepthFirstAndCanPassOverTheDestroyed)
{
    Engine engine;
    // The root carries the searched name too, which shows that a search leaves out the object it
    // starts from.
    SceneObject& root = engine.CreateObject("key");
    SceneObject& shelf = engine.CreateObject("shelf", &root.transform());
    SceneObject& box = engine.CreateObject("box", &shelf.transform());
    SceneObject& deepKey = engine.CreateObject("key", &box.transform());
    SceneObject& nearKey = engine.CreateObject("key", &root.transform());
    SceneObject& drawer = engine.CreateObject("drawer", &root.transform());
    engine.CreateObject("key", &drawer.transform());
    // Being inactive doesn't hide the box or the key below it from the searches that follow.
    box.SetActive(false);

    // The shelf comes before nearKey among the root's children, so its branch is searched to the
    // bottom first and the deeper key wins.
    EXPECT_EQ(root.transform().FindDescendant("key"), &deepKey.transform());
    EXPECT_EQ(root.transform().FindDescendant("box"), &box.transform());
    EXPECT_EQ(box.transform().FindDescendant("key"), &deepKey.transform());
    EXPECT_EQ(deepKey.transform().FindDescendant("key"), nullptr);
    EXPECT_EQ(root.transform().FindDescendant("lock"), nullptr);

    EXPECT_EQ(root.transform().FindLiveDescendant("key"), &deepKey.transform());
    // No frame runs after this, so the shelf is still in the tree, only marked. The live search
    // must skip it with all that is below it, and the plain search still finds the old key.
    engine.Destroy(shelf);
    EXPECT_EQ(root.transform().FindLiveDescendant("key"), &nearKey.transform());
    EXPECT_EQ(root.transform().FindLiveDescendant("box"), nullptr);
    EXPECT_EQ(root.transform().FindDescendant("key"), &deepKey.transform());
}

// Holds two routines that log each stage they reach, so a test can tell how far one has come. The
// test sets handle and ready from outside.
class Waiter : public Component {
public:
    std::vector<std::string> log;
    RoutineHandle handle;
    bool ready = false;

    // Uses each kind of wait in turn: a time, a condition and a single frame. It runs up to the
    // first wait as soon as it is started.
    Routine Doors()
    {
        log.push_back("begin");
        co_await WaitSeconds{0.5f};
        log.push_back("half");
        co_await WaitUntil{[this] { return ready; }};
        log.push_back("ready");
        co_await NextFrame{};
        log.push_back("end");
    }

    Routine StopsItself()
    {
        for (int i = 0;; ++i) {
            log.push_back("tick" + std::to_string(i));
            // The stop waits for the third round because tick0 is logged inside StartRoutine,
            // before the caller has stored the handle.
            if (i == 2) {
                StopRoutine(handle);
            }
            // After stopping itself the body still runs on to this wait; it is then never resumed,
            // so tick3 is not logged.
            co_await NextFrame{};
        }
    }
};

TEST(Routines, WaitSecondsThenUntilThenNextFrame)
{
    Engine engine;
    auto& waiter = engine.CreateObject("w").AddComponent<Waiter>();
    HeadlessDriver driver(engine);
    waiter.handle = waiter.StartRoutine(waiter.Doors());
    // No frame has run yet, so this line was logged by StartRoutine itself.
    EXPECT_EQ(waiter.log, std::vector<std::string>{"begin"});
    driver.RunFor(0.45f);
    EXPECT_EQ(waiter.log.size(), 1u);
    // This brings the total to about 0.55 s, past the wait of 0.5 s.
    driver.RunFor(0.1f);
    EXPECT_EQ(waiter.log.back(), "half");
    // Ten more frames change nothing while ready is false.
    driver.Run(10);
    EXPECT_EQ(waiter.log.back(), "half");
    waiter.ready = true;
    driver.Run(1);
    EXPECT_EQ(waiter.log.back(), "ready");
    driver.Run(1);
    EXPECT_EQ(waiter.log.back(), "end");
    EXPECT_FALSE(engine.routines().IsRunning(waiter.handle));
}

TEST(Routines, StopByHandleFromOutsideAndFromInside)
{
    Engine engine;
    auto& waiter = engine.CreateObject("w").AddComponent<Waiter>();
    HeadlessDriver driver(engine);

    const RoutineHandle outside = waiter.StartRoutine(waiter.Doors());
    waiter.StopRoutine(outside);
    // Long enough for the 0.5 s wait to end, so a routine that was still alive would log "half".
    driver.RunFor(1.0f);
    EXPECT_EQ(waiter.log, std::vector<std::string>{"begin"});

    waiter.log.clear();
    waiter.handle = waiter.StartRoutine(waiter.StopsItself());
    driver.Run(10);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST(Routines, EndWithTheirOwner)
{
    Engine engine;
    SceneObject& object = engine.CreateObject("w");
    auto& waiter = object.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Doors());
    // The routine is in its first wait when its owner goes, and must be removed with it.
    engine.Destroy(object);
    HeadlessDriver(engine).RunFor(1.0f);
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST(FrameLoop, FixedStepsFromTheAccumulatorAreCapped)
{
    Journal journal;  // outlives the engine, whose teardown still reports
    Engine engine;
    auto& recorder = engine.CreateObject("r").AddComponent<Recorder>(journal);
    // The step is 0.02 s long, so 0.05 s holds two of them.
    engine.RunFrame(0.05f);  // 2 steps, 0.01 carried
    EXPECT_EQ(recorder.steps, 2);
    engine.RunFrame(0.01f);  // the carried 0.01 completes a third
    EXPECT_EQ(recorder.steps, 3);
    engine.RunFrame(5.0f);  // a stall runs at most the cap
    EXPECT_EQ(recorder.steps, 3 + engine.clock.maxStepsPerFrame);
    engine.RunFrame(0.0f);
    // Leaves room for one more step from time carried over after the stall.
    EXPECT_LE(recorder.steps, 4 + engine.clock.maxStepsPerFrame);
    // The clock counts the whole stall even though the steps were capped: 0.05 + 0.01 + 5 = 5.06.
    EXPECT_NEAR(engine.clock.time, 5.06f, 1e-4f);

    // At a time scale of zero a full second of real time adds no physics steps, which is how a
    // paused game stands still.
    engine.clock.timeScale = 0.0f;
    const int before = recorder.steps;
    engine.RunFrame(1.0f);
    EXPECT_EQ(recorder.steps, before);
}

TEST(SharedRandom, DrawsStayInTheirRangesAndRepeatFromTheSeed)
{
    // Equal seeds give equal sequences only while both make the same draws in the same order, so b
    // repeats each draw of a, even where its result is dropped.
    Random a(7);
    Random b(7);
    for (int i = 0; i < 2000; ++i) {
        const int pick = a.Range(0, 3);
        EXPECT_EQ(pick, b.Range(0, 3));
        EXPECT_GE(pick, 0);
        // The upper end is left out for whole numbers, but allowed for floats below.
        EXPECT_LT(pick, 3);
        const float f = a.Range(5.0f, 7.0f);
        b.Range(5.0f, 7.0f);
        EXPECT_GE(f, 5.0f);
        EXPECT_LE(f, 7.0f);
        EXPECT_LE(a.InsideUnitSphere().Length(), 1.0f);
        b.InsideUnitSphere();
    }
    // An empty range gives back its lower end.
    EXPECT_EQ(a.Range(4, 4), 4);
}

TEST(Logging, ACapturingSinkSeesInfoAndErrorLines)
{
    CapturingLogSink sink;
    {
        // The sink is in place only for this block; the line logged after it must not arrive,
        // which leaves two.
        const ScopedLogSink scope(sink);
        Log::Info("loaded");
        Log::Error("broken");
    }
    Log::Info("not captured");
    ASSERT_EQ(sink.Lines().size(), 2u);
    EXPECT_EQ(sink.Lines()[1].level, LogLevel::Error);
    EXPECT_TRUE(sink.Contains("broken"));
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST(Rotations, EulerAnglesRoundTripInTheEngineOrder)
{
    const std::vector<Vec3> cases = {{0, 0, 0}, {10, 20, 30}, {0, 0, 88}, {0, 0, 272}, {350, 45, 0}, {30, 200, 359}};
    for (const Vec3& e : cases) {
        const Vec3 back = Quat::Euler(e.x, e.y, e.z).EulerAngles();
        // One rotation can be written as different sets of angles, so the rotations are compared
        // and not the angles themselves.
        const Quat again = Quat::Euler(back.x, back.y, back.z);
        EXPECT_LT(Quat::Angle(again, Quat::Euler(e.x, e.y, e.z)), 0.1f);  // float acos near 1 limits this
        EXPECT_GE(back.z, 0.0f);
        EXPECT_LT(back.z, 360.0f);
    }
    // Negative angles come back within 0 to 360: -88 + 360 = 272.
    EXPECT_NEAR(Quat::Euler(0, 0, -88).EulerAngles().z, 272.0f, 1e-3f);
    EXPECT_NEAR(Quat::Euler(10, 20, 30).EulerAngles().y, 20.0f, 1e-3f);
}

} // namespace
} // namespace zv
