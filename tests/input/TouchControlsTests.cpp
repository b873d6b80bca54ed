/*
 * Checks how touches, keys and the mouse become one control state: movement, look, fire and the
 * one-shot buttons. The tests inject events into the input system, run engine frames, then read
 * the state, the stick and the buttons that the touch controls expose. Injected events show in
 * that state after the next frame, so the order of injecting, running and checking matters.
 * Presses on buttons are aimed at the centre of the live button rectangle, so they follow the
 * layout instead of fixed pixels.
 */
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The real frame loop, with Input added first as the game adds it.
class TouchControlsTest : public ::testing::Test {
protected:
    // Events injected since the previous call are handled together, so whatever is injected
    // between two calls counts as happening within one frame.
    void Frame() { engine.RunFrame(kFrame); }
    const ControlState& State() const { return controls.State(); }
    Vec2 CenterOf(ControlButton b) const { return controls.GetButton(b).rect.Center(); }

    // Declaration order matters: the engine must exist before systems are added to it, and the
    // touch controls are built from the Input reference above them. The engine takes the owning
    // pointers; the fixture keeps plain references.
    Engine engine;
    Input& input = engine.AddSystem(std::make_unique<Input>());
    TouchControls& controls = engine.AddSystem(std::make_unique<TouchControls>(input));
};

TEST_F(TouchControlsTest, StickFollowsTheFingerClampedAndReturnsToZeroOnRelease)
{
    // Offsets below are multiples of the real radius, so the expected ratios hold whatever its
    // size. A zero radius would make them meaningless, hence the ASSERT.
    const float radius = controls.GetStick().radius;
    ASSERT_GT(radius, 0.0f);
    input.InjectTouchBegan(1, {200, 200});
    Frame();
    EXPECT_TRUE(controls.GetStick().active);
    // The stick has no fixed place: its centre is wherever the finger lands, so the press itself
    // gives no movement.
    EXPECT_EQ(controls.GetStick().center, (Vec2{200, 200}));
    EXPECT_EQ(State().move, (Vec2{}));

    // Half a radius up from the centre gives a move of 0.5; screen y grows upwards here.
    input.InjectTouchMoved(1, {200, 200 + radius * 0.5f});
    Frame();
    EXPECT_NEAR(State().move.x, 0.0f, 1e-5f);
    EXPECT_NEAR(State().move.y, 0.5f, 1e-5f);

    // The offset (10r, -10r) is far outside the stick. Its direction is kept and its length cut to
    // 1, giving (0.7071, -0.7071), and the drawn knob stops one radius from the centre.
    input.InjectTouchMoved(1, {200 + radius * 10.0f, 200 - radius * 10.0f});
    Frame();
    EXPECT_NEAR(State().move.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(State().move.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(State().move.y, -0.7071f, 1e-3f);
    EXPECT_NEAR((controls.GetStick().knob - controls.GetStick().center).Length(), radius, 1e-3f);

    // The finger lifts while still far from the centre, so the zero move must come from the
    // release and not from the position.
    input.InjectTouchEnded(1, {200 + radius * 10.0f, 200});
    Frame();
    EXPECT_EQ(State().move, (Vec2{}));
    EXPECT_FALSE(controls.GetStick().active);
    EXPECT_EQ(controls.GetStick().knob, controls.GetStick().center);
}

TEST_F(TouchControlsTest, TouchClaimedByTheUiMovesNothing)
{
    // The filter claims every press, as a full-screen panel would. It is asked about presses, so
    // the later move of touch 1 shows that the claim lasts for the whole touch.
    input.SetPressFilter([](Vec2) { return true; });
    input.InjectTouchBegan(1, {200, 200});
    input.InjectTouchBegan(2, CenterOf(ControlButton::Fire));
    Frame();
    input.InjectTouchMoved(1, {300, 260});
    Frame();
    EXPECT_FALSE(controls.GetStick().active);
    EXPECT_EQ(State().move, (Vec2{}));
    EXPECT_FALSE(State().fireHeld);
    EXPECT_FALSE(controls.GetButton(ControlButton::Fire).held);
}

TEST_F(TouchControlsTest, FirePressAndReleaseGiveDownThenUpInALaterFrame)
{
    input.InjectTouchBegan(3, CenterOf(ControlButton::Fire));
    Frame();
    EXPECT_TRUE(State().fireDown);
    EXPECT_TRUE(State().fireHeld);
    EXPECT_FALSE(State().fireUp);
    EXPECT_TRUE(controls.GetButton(ControlButton::Fire).held);

    // No new event: the down edge lasts one frame, while the held flag stays until the finger
    // lifts.
    Frame();
    EXPECT_FALSE(State().fireDown);
    EXPECT_TRUE(State().fireHeld);

    input.InjectTouchEnded(3, CenterOf(ControlButton::Fire));
    Frame();
    EXPECT_TRUE(State().fireUp);
    EXPECT_FALSE(State().fireHeld);
    Frame();
    EXPECT_FALSE(State().fireUp);

    // A tap that starts and ends between two frames still fires once and releases.
    input.InjectTouchBegan(4, CenterOf(ControlButton::Fire));
    // Both events are waiting when the next frame runs. The down is seen in that frame and the up
    // in the one after, so code polling once a frame misses neither.
    input.InjectTouchEnded(4, CenterOf(ControlButton::Fire));
    Frame();
    EXPECT_TRUE(State().fireDown);
    Frame();
    EXPECT_TRUE(State().fireUp);
}

TEST_F(TouchControlsTest, OtherButtonsReportOnePressPerTouch)
{
    struct Case {
        ControlButton button;
        // A pointer to member lets one loop check a different flag of the state for each button.
        bool ControlState::*pressed;
    };
    for (const Case c : {Case{ControlButton::Zoom, &ControlState::zoomPressed},
                         Case{ControlButton::Torch, &ControlState::torchPressed},
                         Case{ControlButton::Reload, &ControlState::reloadPressed}}) {
        SCOPED_TRACE(static_cast<int>(c.button));
        input.InjectTouchBegan(5, CenterOf(c.button));
        Frame();
        EXPECT_TRUE(State().*c.pressed);
        EXPECT_FALSE(State().fireDown);
        EXPECT_TRUE(controls.GetButton(c.button).held);
        // The finger is still down, yet the press flag has gone: these buttons report the start of
        // a touch, not the hold.
        Frame();
        EXPECT_FALSE(State().*c.pressed);
        input.InjectTouchEnded(5, CenterOf(c.button));
        Frame();
        EXPECT_FALSE(State().*c.pressed);
        EXPECT_FALSE(controls.GetButton(c.button).held);
        // Leaves one quiet frame before touch id 5 is used again for the next button.
        Frame();
    }
}

TEST_F(TouchControlsTest, EachTouchDrivesOneControlOnly)
{
    // Begun on fire and slid into the stick's side: fires, never moves.
    input.InjectTouchBegan(1, CenterOf(ControlButton::Fire));
    Frame();
    // Touch 1 stays down for the rest of the test, so fire is still held while the stick is tried
    // with touch 2.
    input.InjectTouchMoved(1, {100, 100});
    Frame();
    EXPECT_TRUE(State().fireHeld);
    EXPECT_EQ(State().move, (Vec2{}));
    EXPECT_EQ(State().lookDegrees, (Vec2{}));

    // Begun on the stick and slid over the zoom button: moves, never zooms.
    input.InjectTouchBegan(2, {150, 150});
    Frame();
    input.InjectTouchMoved(2, CenterOf(ControlButton::Zoom));
    Frame();
    EXPECT_FALSE(State().zoomPressed);
    // The zoom button lies well beyond the stick's radius, so the move is close to its full length
    // of 1.
    EXPECT_GT(State().move.Length(), 0.9f);

    // A second finger on the held stick's side is ignored.
    input.InjectTouchBegan(3, {50, 400});
    Frame();
    EXPECT_EQ(controls.GetStick().center, (Vec2{150, 150}));
}

TEST_F(TouchControlsTest, LookDragTurnsByItsMovementScaledBySensitivity)
{
    const Vec2 start{800, 400};
    // A start point on a button would press it instead of beginning a look drag.
    ASSERT_FALSE(controls.GetButton(ControlButton::Zoom).rect.Contains(start));
    input.InjectTouchBegan(1, start);
    Frame();
    EXPECT_EQ(State().lookDegrees, (Vec2{}));

    const float height = input.ScreenSize().y;
    // A drag over the full screen height turns 180 degrees at the default sensitivity: 0.1 of the
    // height gives 18 degrees, and -0.05 gives -9.
    input.InjectTouchMoved(1, start + Vec2{height * 0.1f, -height * 0.05f});
    Frame();
    EXPECT_NEAR(State().lookDegrees.x, 18.0f, 1e-3f);
    EXPECT_NEAR(State().lookDegrees.y, -9.0f, 1e-3f);
    EXPECT_EQ(State().move, (Vec2{}));

    Frame();
    EXPECT_EQ(State().lookDegrees, (Vec2{}));  // a held, still finger does not keep turning

    controls.touchSensitivity = 2.0f;
    // Going back to the start is the opposite movement, -18 and 9 degrees, doubled by the
    // sensitivity of 2 to -36 and 18.
    input.InjectTouchMoved(1, start);
    Frame();
    EXPECT_NEAR(State().lookDegrees.x, -36.0f, 1e-3f);
    EXPECT_NEAR(State().lookDegrees.y, 18.0f, 1e-3f);
}

TEST_F(TouchControlsTest, KeysAndCapturedMouseMapToTheSameControls)
{
    struct MoveCase {
        Key key;
        Vec2 move;
    };
    for (const MoveCase c : {MoveCase{Key::W, {0, 1}}, MoveCase{Key::S, {0, -1}}, MoveCase{Key::A, {-1, 0}},
                             MoveCase{Key::D, {1, 0}}}) {
        input.InjectKey(c.key, true);
        Frame();
        EXPECT_EQ(State().move, c.move);
        input.InjectKey(c.key, false);
        Frame();
        EXPECT_EQ(State().move, (Vec2{}));
    }
    input.InjectKey(Key::W, true);
    input.InjectKey(Key::D, true);
    Frame();
    // Up and right together would be (1, 1) with length 1.41; it is cut to 1 so that diagonal
    // walking is no faster.
    EXPECT_NEAR(State().move.Length(), 1.0f, 1e-5f);
    input.InjectKey(Key::W, false);
    input.InjectKey(Key::D, false);

    input.InjectKey(Key::R, true);
    input.InjectKey(Key::F, true);
    input.InjectMouseButton(MouseButton::Right, true, {10, 10});
    Frame();
    EXPECT_TRUE(State().reloadPressed);
    EXPECT_TRUE(State().torchPressed);
    EXPECT_TRUE(State().zoomPressed);
    // The keys and the right button are still down, so this shows that they act once per press.
    Frame();
    EXPECT_FALSE(State().reloadPressed || State().torchPressed || State().zoomPressed);

    // With the pointer captured, the left button fires wherever it is and the motion delta turns
    // the view. No touch is made from it, which the touch count of 0 confirms.
    input.SetPointerCaptured(true);
    input.InjectMouseButton(MouseButton::Left, true, {10, 10});
    input.InjectMouseMotion({10, 10}, {10, -4});
    Frame();
    EXPECT_TRUE(State().fireDown);
    EXPECT_TRUE(State().fireHeld);
    EXPECT_NEAR(State().lookDegrees.x, 10 * controls.mouseLookDegreesPerPixel, 1e-5f);
    EXPECT_NEAR(State().lookDegrees.y, -4 * controls.mouseLookDegreesPerPixel, 1e-5f);
    EXPECT_EQ(input.TouchCount(), 0);
    input.InjectMouseButton(MouseButton::Left, false, {10, 10});
    Frame();
    EXPECT_TRUE(State().fireUp);
}

TEST_F(TouchControlsTest, FreeMouseWorksTheOnScreenControlsAsATouch)
{
    input.InjectMouseButton(MouseButton::Left, true, {700, 300});
    // The position equals the press point although the delta says 50. The look stays zero, so a
    // free mouse drag is measured from positions, not from the reported delta.
    input.InjectMouseMotion({700, 300}, {50, 0});
    Frame();
    EXPECT_FALSE(State().fireHeld);  // a click on the world is a look drag, not a shot
    EXPECT_EQ(State().lookDegrees, (Vec2{}));
    input.InjectMouseMotion({736, 300}, {36, 0});
    Frame();
    // Same scale as a finger: on a screen 720 high, 36 pixels would give 36 / 720 * 180 = 9
    // degrees.
    EXPECT_NEAR(State().lookDegrees.x, 36.0f / input.ScreenSize().y * 180.0f, 1e-3f);
    input.InjectMouseButton(MouseButton::Left, false, {736, 300});
    Frame();

    input.InjectMouseButton(MouseButton::Left, true, CenterOf(ControlButton::Fire));
    Frame();
    EXPECT_TRUE(State().fireDown);
    input.InjectMouseButton(MouseButton::Left, false, CenterOf(ControlButton::Fire));
    Frame();
    EXPECT_TRUE(State().fireUp);
}

TEST_F(TouchControlsTest, HiddenButtonTakesNoTouch)
{
    controls.GetButton(ControlButton::Torch).visible = false;
    // Runs a frame with the button already hidden before the press arrives; its rectangle is still
    // used to aim.
    Frame();
    input.InjectTouchBegan(1, CenterOf(ControlButton::Torch));
    Frame();
    EXPECT_FALSE(State().torchPressed);
    EXPECT_FALSE(controls.GetButton(ControlButton::Torch).held);
}

TEST_F(TouchControlsTest, DisablingLetsGoOfHeldFireOnce)
{
    input.InjectTouchBegan(1, CenterOf(ControlButton::Fire));
    input.InjectTouchBegan(2, {200, 200});
    Frame();
    input.InjectTouchMoved(2, {300, 200});
    Frame();
    // Both touches are still down. Switching off must report the release of fire for one frame, or
    // whatever reads the state could go on firing.
    controls.enabled = false;
    Frame();
    EXPECT_TRUE(State().fireUp);
    EXPECT_EQ(State().move, (Vec2{}));
    EXPECT_FALSE(controls.GetStick().active);
    Frame();
    EXPECT_FALSE(State().fireUp);

    controls.enabled = true;  // fingers still down from before do not come back to life
    input.InjectTouchMoved(2, {320, 200});
    Frame();
    EXPECT_FALSE(State().fireHeld);
    EXPECT_EQ(State().move, (Vec2{}));
}

TEST_F(TouchControlsTest, ButtonsStayOnScreenApartAndOutOfTheStickSideOnCommonScreens)
{
    struct Screen {
        int width;
        int height;
    };
    for (const Screen s : {Screen{1280, 720}, Screen{2400, 1080}, Screen{1024, 768}, Screen{800, 480}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        input.SetScreenSize(s.width, s.height);
        // The buttons are placed during a frame, so the new size needs one before the rectangles
        // are read.
        Frame();
        for (int i = 0; i < static_cast<int>(ControlButton::Count); ++i) {
            const PixelRect a = controls.GetButton(static_cast<ControlButton>(i)).rect;
            EXPECT_GE(a.min.x, controls.stickRegionFraction * static_cast<float>(s.width));
            EXPECT_GE(a.min.y, 0.0f);
            EXPECT_LE(a.max.x, static_cast<float>(s.width));
            EXPECT_LE(a.max.y, static_cast<float>(s.height));
            for (int j = i + 1; j < static_cast<int>(ControlButton::Count); ++j) {
                const PixelRect b = controls.GetButton(static_cast<ControlButton>(j)).rect;
                // Two rectangles are apart when a gap separates them on at least one axis. The
                // comparison is strict: with a.max.x and b.min.x both 900 they count as touching,
                // and fail unless the other axis separates them.
                const bool apart = a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y;
                EXPECT_TRUE(apart) << i << " overlaps " << j;
            }
        }
    }
}

} // namespace
} // namespace zv
