/*
 * Runs the engine without a window and feeds it injected touches, keys and mouse events, stepping
 * frames through HeadlessDriver. The press tests check whether a touch goes to a button or to the
 * collider behind it, and the last test walks, turns and fires with the first-person controller.
 * Input is injected first and a frame is run after it, before results are read.
 */
#include "content/Primitives.h"
#include "content/UiKit.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/render/Camera.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

struct PressCounter : Component {
    int began = 0;
    int ended = 0;
    void OnPressBegin() override { ++began; }
    void OnPressEnd() override { ++ended; }
};

// A camera at the origin looking along +z at a box 5 units ahead, and a button over the screen's
// right half.
class PressScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The systems go in before the scene loads; the Input looked up below is one of them.
        EngineSetup::AddStandardSystems(engine);
        engine.RegisterScene(1, [this](Engine& e) {
            SceneObject& eye = e.CreateObject("Eye");
            eye.tag = "MainCamera";
            eye.AddComponent<Camera>();
            // Centred at z = 5 and 1 deep, the box has its near face at z = 4.5. It also lies
            // behind the button, which the widget test relies on.
            SceneObject& box = Primitives::SolidBox(e, "Box", {}, {0.0f, 0.0f, 5.0f}, {8.0f, 8.0f, 1.0f});
            counter = &box.AddComponent<PressCounter>();
            SceneObject& canvas = UiKit::Canvas(e, "Canvas");
            button = &UiKit::TextButton(e, "Button", canvas.transform(), {0.75f, 0.5f}, {}, {600.0f, 700.0f}, "GO");
            button->onClick.AddListener([this] { ++clicks; });
        });
        engine.LoadSceneNow(1);
        driver.Run(1);
        input = engine.FindSystem<Input>();
    }

    // Both events carry touch id 5, so the release belongs to the press. Each gets its own frame,
    // and no move is sent between them.
    void Tap(Vec2 at, Vec2 releaseAt)
    {
        input->InjectTouchBegan(5, at);
        driver.Run(1);
        input->InjectTouchEnded(5, releaseAt);
        driver.Run(1);
    }

    Engine engine;
    // Declared after engine because it is built on it; members are destroyed in reverse, so the
    // driver goes first.
    HeadlessDriver driver{engine};
    Input* input = nullptr;
    PressCounter* counter = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(PressScene, APressOnTheWorldBeginsAndEndsOnItsCollider)
{
    Tap({320.0f, 360.0f}, {330.0f, 365.0f});
    EXPECT_EQ(counter->began, 1);
    EXPECT_EQ(counter->ended, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PressScene, AReleaseOffTheColliderIsNoTap)
{
    // The press lands on the box but the release is near the screen's corner, so the begin has no
    // matching end.
    Tap({320.0f, 360.0f}, {5.0f, 5.0f});
    EXPECT_EQ(counter->began, 1);
    EXPECT_EQ(counter->ended, 0);
}

TEST_F(PressScene, APressOnAWidgetNeverReachesTheWorldBehindIt)
{
    Tap({960.0f, 360.0f}, {960.0f, 360.0f});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter->began, 0);
    EXPECT_EQ(counter->ended, 0);
}

TEST(FirstPersonControls, KeysWalkTheBodyAndTheMouseTurnsIt)
{
    Engine engine;
    EngineSetup::AddStandardSystems(engine);
    // Filled in by the scene function during LoadSceneNow, so it can't be used before that call.
    FirstPersonController* controller = nullptr;
    engine.RegisterScene(1, [&](Engine& e) {
        // The floor is 1 thick around y = -0.5, so its top is at y = 0 and the body starts just
        // above it.
        Primitives::SolidBox(e, "Floor", {}, {0.0f, -0.5f, 0.0f}, {50.0f, 1.0f, 50.0f});
        SceneObject& body = e.CreateObject("Body");
        body.transform().SetPosition({0.0f, 0.05f, 0.0f});
        body.AddComponent<CharacterMotor>().center = {0.0f, 0.9f, 0.0f};
        SceneObject& head = e.CreateObject("Head", &body.transform());
        head.transform().SetLocalPosition({0.0f, 1.6f, 0.0f});
        controller = &body.AddComponent<FirstPersonController>();
        controller->head = &head.transform();
    });
    engine.LoadSceneNow(1);
    HeadlessDriver driver(engine);
    Input& input = *engine.FindSystem<Input>();
    int fired = 0;
    controller->onFireDown = [&] { ++fired; };

    input.InjectKey(Key::W, true);
    driver.RunFor(1.0f);
    // The key counts as held until released, and a frame runs so that the release is taken in
    // before the position is read.
    input.InjectKey(Key::W, false);
    driver.Run(1);
    const Vec3 walked = controller->transform().Position();
    EXPECT_GT(walked.z, 3.5f);  // about 5 units a second, forward is +z
    EXPECT_NEAR(walked.x, 0.0f, 0.05f);

    input.SetPointerCaptured(true);
    input.InjectMouseMotion({}, {600.0f, 0.0f});  // 600 px at 0.15 degrees each
    driver.Run(1);
    EXPECT_NEAR(controller->Yaw(), 90.0f, 0.5f);
    // At yaw 90 forward has swung from +z to +x. Half a second at about 5 units a second is some
    // 2.5 units, well over the 1.5 asked for.
    input.InjectKey(Key::W, true);
    driver.RunFor(0.5f);
    EXPECT_GT(controller->transform().Position().x, walked.x + 1.5f);  // now walking along +x

    // The button is never released: the callback fires once for the press, while FireHeld stays
    // true.
    input.InjectMouseButton(MouseButton::Left, true, {});
    driver.Run(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(controller->FireHeld());
}

} // namespace
} // namespace zv
