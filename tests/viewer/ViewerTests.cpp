/*
 * Checks the model viewer at three depths: how its command line is parsed, how it behaves inside
 * an engine, and what the built program prints and returns. The parser tests are plain tables of
 * arguments and expected results. The scene tests share a fixture that opens a model by name,
 * advances time by running frames, presses keys and then looks at the objects under the turntable.
 * Failures travel as text, so an empty string means success in the first two groups. The last
 * group runs the program through a shell and judges its exit status and output.
 */
#include "app/LaunchOptions.h"
#include "combat/EnemyAi.h"
#include "content/GameContent.h"
#include "content/viewer/ViewerScene.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zv {
namespace {

// The views in the vector point at string literals in these tests, so they outlive both the vector
// and the returned result.
LaunchOptions::Result Parse(std::vector<std::string_view> arguments) { return LaunchOptions::Parse(arguments); }

TEST(ViewerOptions, ParseTheModelClipAndPose)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<std::string> view;
        std::string clip;
        std::optional<float> at;
    };
    // Infinity is how the parsed options express "--at end"; the typed word "inf" is refused, as
    // the next test shows.
    const float end = std::numeric_limits<float>::infinity();
    // The view has three outcomes: nullopt without --view, an empty name when the name is absent,
    // is "list" or is followed by another option, and otherwise the name as given. A clip stays
    // text even when it is a number, because the parser does not know the model's clips.
    const std::vector<Case> cases = {
        {{"--view", "Monster.Brute"}, "Monster.Brute", "", {}},
        {{"--view=Gun.Warden", "--headless"}, "Gun.Warden", "", {}},
        {{"--view"}, "", "", {}},
        {{"--view", "list"}, "", "", {}},
        {{"--view", "--headless"}, "", "", {}},
        {{"--view", "Monster.Ghoul", "--clip", "Attack", "--at", "0.45"}, "Monster.Ghoul", "Attack", 0.45f},
        {{"--view", "Monster.Ghoul", "--clip=5", "--at=end"}, "Monster.Ghoul", "5", end},
        {{}, std::nullopt, "", {}},
    };
    for (const Case& c : cases) {
        const auto r = Parse(c.arguments);
        ASSERT_EQ(r.error, "") << c.arguments.size();
        EXPECT_EQ(r.options.view, c.view);
        EXPECT_EQ(r.options.clip, c.clip);
        EXPECT_EQ(r.options.at, c.at);
    }
}

TEST(ViewerOptions, BadCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // Whole messages are compared, so rewording one in the parser means changing it here. "X" is
    // no model, yet the errors concern the other option: names are not looked up while parsing.
    const std::vector<Case> cases = {
        {{"--clip", "Attack"}, "--clip is for the viewer; add --view NAME"},
        {{"--at", "1"}, "--at is for the viewer; add --view NAME"},
        {{"--view", "X", "--clip"}, "--clip needs a value"},
        {{"--view", "X", "--clip="}, "--clip expects a clip's name or its number from 1, not an empty text"},
        {{"--view", "X", "--at", "-1"}, "--at expects seconds into the clip, 0 or more, or end, not '-1'"},
        {{"--view", "X", "--at", "soon"}, "--at expects seconds into the clip, 0 or more, or end, not 'soon'"},
        {{"--view", "X", "--at", "inf"}, "--at expects seconds into the clip, 0 or more, or end, not 'inf'"},
        {{"--view", "X", "--level", "1"}, "--view shows one model; it cannot be combined with --level or --autoplay"},
        {{"--view", "X", "--autoplay"}, "--view shows one model; it cannot be combined with --level or --autoplay"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.arguments).error, c.error);
    }
}

// The real content in a headless engine, with real Bullet and Detour.
class Viewer : public ::testing::Test {
protected:
    // The input system exists once the standard systems are added, so it is looked up after that
    // call.
    Viewer()
    {
        EngineSetup::AddStandardSystems(engine);
        GameContent::RegisterTemplates(engine);
        input = engine.FindSystem<Input>();
    }

    // Returns the viewer's error text, empty on success. Tests may call it again on the same
    // engine, and the new model must then be the one that Model() finds.
    std::string Open(std::string name, std::string clip = "", std::optional<float> at = {})
    {
        return ViewerScene::Open(engine, {std::move(name), std::move(clip), at});
    }

    // Game time advances by fixed steps of 1/60 second however long the test really takes: 30
    // frames are half a second, 90 are one and a half.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }

    // The key is down for one frame and up for the next, so a second Press of the same key counts
    // as a new one. A press therefore also costs two frames of animation and turning.
    void Press(Key key)
    {
        input->InjectKey(key, true);
        Frames(1);
        input->InjectKey(key, false);
        Frames(1);
    }

    // Needs a scene that opened without error, since the turntable is looked up by name and its
    // first child is taken unchecked. The lookup is repeated on each call, so it follows a newly
    // opened model.
    SceneObject& Model() const { return engine.FindObject("Turntable")->transform().Children().front()->object(); }

    Animator& ModelAnimator() const { return *Model().GetComponentInChildren<Animator>(true); }

    Engine engine{7};
    Input* input = nullptr;
};

TEST_F(Viewer, EveryKindOfModelStandsOnTheStage)
{
    for (const char* name : {"Monster.Ghoul", "Monster.Brute", "Gun.Warden", "Gun.Saw", "Menu.Lance", "Item.Grave",
                             "Item.FirstAid", "Combat.OilBarrel", "Combat.MovingTarget"}) {
        SCOPED_TRACE(name);
        // ASSERT_EQ leaves the test at the first model that fails to open, because the checks
        // below need one on the stage.
        ASSERT_EQ(Open(name), "");
        Frames(30);
        std::vector<MeshRenderer*> meshes;
        Model().GetComponentsInChildren(meshes);
        EXPECT_FALSE(meshes.empty());
        std::vector<RigidBody*> bodies;
        Model().GetComponentsInChildren(bodies, true);
        // A model without rigid bodies passes, as the loop then has nothing to check; where there
        // are some, physics must not move the displayed model.
        for (const RigidBody* body : bodies) {
            EXPECT_FALSE(body->IsActiveAndEnabled());
        }
    }
}

TEST_F(Viewer, AMonsterIsHeldWhereItStandsWhileItsClipPlays)
{
    ASSERT_EQ(Open("Monster.Ghoul"), "");
    Frames(2);
    // The local position does not change with the turntable's rotation, so any difference after
    // 300 frames, five seconds, means that the monster itself moved.
    const Vec3 start = Model().transform().LocalPosition();  // on the turntable
    Frames(300);
    EXPECT_LT(Vec3::Distance(Model().transform().LocalPosition(), start), 1e-4f);
    EXPECT_FALSE(Model().GetComponent<EnemyAi>()->IsStarted());
    EXPECT_FALSE(Model().GetComponent<NavAgent>()->IsActiveAndEnabled());
    EXPECT_EQ(ModelAnimator().CurrentState(), "Walk");
    // Normalized time counts passes of the clip, so a value above 1 means that the walk has gone
    // past its first end.
    EXPECT_GT(ModelAnimator().NormalizedTime(), 1.0f);  // the walk loops on
}

TEST_F(Viewer, KeysStepThroughEveryClipAndWrapRound)
{
    ASSERT_EQ(Open("Monster.Brute"), "");
    Frames(2);
    // The brute opens on Walk, its first clip, so the first press gives Run. The fifth press wraps
    // from Death, the last clip, back to Walk.
    const std::array<std::string_view, 6> forward = {"Run", "Attack", "Hit", "Death", "Walk", "Run"};
    for (std::size_t i = 0; i < forward.size(); ++i) {
        Press(i % 2 == 0 ? Key::Right : Key::N);
        EXPECT_EQ(ModelAnimator().CurrentState(), forward[i]);
        Frames(90);  // the death plays out, and the next clip must not start from it
    }
    // From Run, one step back gives Walk, and another wraps from the first clip to the last.
    Press(Key::Left);
    EXPECT_EQ(ModelAnimator().CurrentState(), "Walk");
    Press(Key::P);
    EXPECT_EQ(ModelAnimator().CurrentState(), "Death");
}

TEST_F(Viewer, AClipAfterTheDeathStartsUpright)
{
    ASSERT_EQ(Open("Monster.Brute", "Death"), "");
    Frames(90);
    // This reference is used again after the key press, so the test relies on a clip change
    // keeping the same animated object.
    Transform& body = ModelAnimator().transform();
    EXPECT_GT(Quat::Angle(body.LocalRotation(), Quat::Identity()), 60.0f);
    // Death is the last clip, so this wraps to Walk, whose pose must replace the fallen one.
    Press(Key::Right);
    Frames(1);
    EXPECT_LT(Quat::Angle(body.LocalRotation(), Quat::Identity()), 1.0f);
}

TEST_F(Viewer, APoseTimeHoldsTheClipThere)
{
    // The lower-case name must still find the clip "Death", and an infinite time must hold its
    // last pose.
    ASSERT_EQ(Open("Monster.Ghoul", "death", std::numeric_limits<float>::infinity()), "");
    Frames(120);
    EXPECT_EQ(ModelAnimator().CurrentState(), "Death");
    EXPECT_GE(ModelAnimator().NormalizedTime(), 1.0f);
    EXPECT_GT(Quat::Angle(ModelAnimator().transform().LocalRotation(), Quat::Identity()), 60.0f);

    // Clip numbers start at 1, so "3" is Attack, which sits at index 2 in the controller's states
    // below.
    ASSERT_EQ(Open("Monster.Ghoul", "3", 0.25f), "");
    Frames(120);
    EXPECT_EQ(ModelAnimator().CurrentState(), "Attack");
    // Normalized time multiplied by the clip's duration gives seconds. It must still be 0.25 after
    // 120 frames, two seconds, so the pose is held and not played on.
    EXPECT_NEAR(ModelAnimator().NormalizedTime() * ModelAnimator().controller->States()[2].clip->duration, 0.25f, 1e-3f);
}

TEST_F(Viewer, SpaceStopsAndRestartsTheTurning)
{
    ASSERT_EQ(Open("Gun.Warden"), "");
    Transform& table = engine.FindObject("Turntable")->transform();
    Frames(10);
    Press(Key::Space);
    const Quat stopped = table.LocalRotation();
    Frames(30);
    // Exact equality is meant here: a stopped table may not drift at all.
    EXPECT_EQ(table.LocalRotation(), stopped);
    Press(Key::Space);
    Frames(30);
    // About half a second has passed since the restart, so the table must turn at roughly ten
    // degrees a second or faster.
    EXPECT_GT(Quat::Angle(table.LocalRotation(), stopped), 5.0f);
}

TEST_F(Viewer, UnknownNamesAndClipsListWhatThereIs)
{
    const std::string model = Open("Monster.Nobody");
    EXPECT_NE(model.find("no model is called that"), std::string::npos) << model;
    for (const char* listed : {"monsters: Monster.Brute, Monster.Ghoul", "Gun.Warden", "Menu.Saw", "Item.Key"}) {
        EXPECT_NE(model.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(model.find("Combat.HitGround"), std::string::npos);  // an effect is no model
    EXPECT_NE(Open("Combat.HitGround").find("no model is called that"), std::string::npos);

    // The refusal spells out the numbered clips, so the user can pick one by name or number. Six,
    // tried next, is the first number past the end.
    EXPECT_EQ(Open("Monster.Brute", "Dance"),
              "--clip Dance: 'Monster.Brute' has no such clip; its clips are 1 Walk, 2 Run, 3 Attack, 4 Hit, 5 Death");
    EXPECT_NE(Open("Monster.Brute", "6").find("has no such clip"), std::string::npos);
    // A model without clips gets its own message, even for number 1.
    EXPECT_EQ(Open("Item.Key", "1"), "--clip 1: 'Item.Key' has no animation clips");
}

// A status of -1 means that no normal exit was seen.
struct Outcome {
    int status = -1;
    std::string output;
};

// The quotes keep a path with spaces as one argument, since the text goes through a shell.
std::string DataDir() { return "'" + ::testing::TempDir() + "zorvane-viewer'"; }

Outcome RunGame(const std::string& arguments)
{
    // The program's error stream is joined to its output, so the tests can find error messages in
    // the same text.
    const std::string command = std::string(ZORVANE_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output, which ends the loop; a short last block is
    // appended by its real length.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.output.append(buffer.data(), n);
    }
    // pclose returns a wait status, not an exit code, so the code has to be extracted, and that is
    // valid only after a normal exit.
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

TEST(ViewerProgram, ListsTheModelsAndRefusesAnUnknownOne)
{
    // Listing needs no headless switch and no frame count: the program prints the names and exits
    // by itself.
    const Outcome list = RunGame("--view list");
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("monsters: Monster.Brute, Monster.Ghoul\n"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("guns: "), std::string::npos);

    // An unknown model must end the program with status 2, and the message must still offer the
    // known names.
    const Outcome unknown = RunGame("--headless --frames 1 --data-dir " + DataDir() + " --view Gun.Nothing");
    EXPECT_EQ(unknown.status, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("zorvane: --view Gun.Nothing: no model is called that"), std::string::npos);
    EXPECT_NE(unknown.output.find("Gun.Warden"), std::string::npos) << unknown.output;

    // The frame count ends this run; clip 3 of the brute is Attack.
    const Outcome shown = RunGame("--headless --frames 300 --data-dir " + DataDir() + " --view Monster.Brute --clip 3");
    EXPECT_EQ(shown.status, 0) << shown.output;
}

} // namespace
} // namespace zv
