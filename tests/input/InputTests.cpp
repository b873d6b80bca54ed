/*
 * Checks how injected touch, key, mouse and text events turn into the state a game reads once per
 * frame. Injected events wait until BeginFrame, which publishes them as touch phases, key edges,
 * motion and text. The tests therefore alternate between injecting and calling Frame, and what
 * they read belongs to the latest frame. Phases that last one frame, such as Began and Ended, must
 * be checked before the next Frame call.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    void Frame() { input.BeginFrame(kFrame); }

    // Collects the phases in the order of the touch list, so one comparison checks both the number
    // of touches and their states.
    std::vector<TouchPhase> Phases() const
    {
        std::vector<TouchPhase> phases;
        for (int i = 0; i < input.TouchCount(); ++i) {
            phases.push_back(input.GetTouch(i).phase);
        }
        return phases;
    }
    std::vector<TouchId> Ids() const
    {
        std::vector<TouchId> ids;
        for (int i = 0; i < input.TouchCount(); ++i) {
            ids.push_back(input.GetTouch(i).id);
        }
        return ids;
    }

    Input input;
};

using PhaseList = std::vector<TouchPhase>;

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsGoneAfterOneEndedFrame)
{
    input.InjectTouchBegan(4, {100, 200});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 200}));
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{}));

    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Stationary}));

    // Two moves in one frame merge into a single Moved, whose delta runs from the last frame's
    // position: (130, 180) - (100, 200) = (30, -20).
    input.InjectTouchMoved(4, {110, 190});
    input.InjectTouchMoved(4, {130, 180});
    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Moved}));
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{30, -20}));
    EXPECT_EQ(input.GetTouch(0).startPosition, (Vec2{100, 200}));

    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Stationary}));
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{}));

    // The position given with the end counts too: from x 130 to 131 the delta is (1, 0), though
    // the phase is Ended and not Moved.
    input.InjectTouchEnded(4, {131, 180});
    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Ended}));
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{131, 180}));
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{1, 0}));

    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, TapOrCancelBetweenTwoFramesStillShowsBeganThenItsEnd)
{
    // Both rounds reuse id 1 on the same Input, so the second works only because the first touch
    // has left the list by then.
    for (const TouchPhase ending : {TouchPhase::Ended, TouchPhase::Cancelled}) {
        input.InjectTouchBegan(1, {50, 60});
        input.InjectTouchMoved(1, {55, 60});
        if (ending == TouchPhase::Ended) {
            input.InjectTouchEnded(1, {55, 60});
        } else {
            input.InjectTouchCancelled(1, {55, 60});
        }
        // Began, a move and the end are all waiting here, but the frame shows just Began; the end
        // is held back one frame so that a reader polling once per frame cannot miss the tap.
        Frame();
        EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Began}));
        EXPECT_EQ(input.GetTouch(0).startPosition, (Vec2{50, 60}));
        Frame();
        EXPECT_EQ(Phases(), (PhaseList{ending}));
        Frame();
        EXPECT_EQ(input.TouchCount(), 0);
    }
}

TEST_F(InputTest, TouchesKeepOldestFirstOrderAsOthersEnd)
{
    // The ids are out of numeric order on purpose, to tell order of arrival from sorting by id.
    for (TouchId id : {7, 3, 9}) {
        input.InjectTouchBegan(id, {10, 10});
    }
    Frame();
    EXPECT_EQ(Ids(), (std::vector<TouchId>{7, 3, 9}));

    input.InjectTouchEnded(3, {10, 10});
    // Touch 3 keeps its place in the list for its Ended frame, so the new touch goes to the back
    // and not into the gap.
    input.InjectTouchBegan(1, {20, 20});
    Frame();
    EXPECT_EQ(Ids(), (std::vector<TouchId>{7, 3, 9, 1}));
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Stationary, TouchPhase::Began}));

    Frame();
    EXPECT_EQ(Ids(), (std::vector<TouchId>{7, 9, 1}));
}

TEST_F(InputTest, FingerLiftedAndPutDownAgainWithTheSameIdIsTwoTouches)
{
    input.InjectTouchBegan(2, {10, 10});
    Frame();
    input.InjectTouchEnded(2, {10, 10});
    // For one frame the list holds id 2 twice, first the ended touch and then the new one.
    // FindTouch must return the one that is down, at (300, 300).
    input.InjectTouchBegan(2, {300, 300});
    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Ended, TouchPhase::Began}));
    ASSERT_NE(input.FindTouch(2), nullptr);
    EXPECT_EQ(input.FindTouch(2)->position, (Vec2{300, 300}));
    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Stationary}));
}

TEST_F(InputTest, TouchesBeyondCapacityAreDroppedAndLaterEventsForThemIgnored)
{
    // The ids from 0 to kMaxTouches - 1 fill the list, and the last three begins find no room.
    for (int id = 0; id < Input::kMaxTouches + 3; ++id) {
        input.InjectTouchBegan(id, {1, 1});
    }
    // An end for a dropped touch and a move for an id that never began must neither create a touch
    // nor disturb the stored ones.
    input.InjectTouchEnded(Input::kMaxTouches + 1, {1, 1});
    input.InjectTouchMoved(99, {5, 5});
    Frame();
    EXPECT_EQ(input.TouchCount(), Input::kMaxTouches);
    EXPECT_EQ(input.FindTouch(Input::kMaxTouches), nullptr);

    input.InjectTouchEnded(0, {1, 1});
    input.InjectTouchBegan(50, {2, 2});  // the lifted finger frees room for a new one
    Frame();
    EXPECT_NE(input.FindTouch(50), nullptr);
}

TEST_F(InputTest, KeysAreDownOnlyInTheirFirstFrameAndHeldUntilReleased)
{
    input.InjectKey(Key::W, true);
    Frame();
    EXPECT_TRUE(input.KeyDown(Key::W));
    EXPECT_TRUE(input.KeyHeld(Key::W));

    input.InjectKey(Key::W, true);  // repeat while held is no new press
    Frame();
    EXPECT_FALSE(input.KeyDown(Key::W));
    EXPECT_TRUE(input.KeyHeld(Key::W));

    input.InjectKey(Key::W, false);
    Frame();
    EXPECT_TRUE(input.KeyUp(Key::W));
    EXPECT_FALSE(input.KeyHeld(Key::W));
    Frame();
    EXPECT_FALSE(input.KeyUp(Key::W));
    EXPECT_FALSE(input.KeyDown(Key::S));
}

TEST_F(InputTest, KeyTappedBetweenFramesIsDownInOneFrameAndUpInTheNext)
{
    // Back is injected but Escape is read, so this also checks that the back key counts as Escape.
    // The release is held over to the next frame, otherwise the press would go unseen.
    input.InjectKey(Key::Back, true);
    input.InjectKey(Key::Back, false);
    Frame();
    EXPECT_TRUE(input.KeyDown(Key::Escape));
    EXPECT_FALSE(input.KeyUp(Key::Escape));
    Frame();
    EXPECT_FALSE(input.KeyDown(Key::Escape));
    EXPECT_TRUE(input.KeyUp(Key::Escape));
    EXPECT_FALSE(input.KeyHeld(Key::Escape));
}

TEST_F(InputTest, MouseLeftButtonActsAsATouchWhileThePointerIsFree)
{
    input.InjectMouseButton(MouseButton::Left, true, {400, 300});
    Frame();
    // GetTouch(0) needs a touch in the list, so a wrong count stops the test here.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).id, Input::kMouseTouchId);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.MouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{400, 300}));

    input.InjectMouseMotion({420, 310}, {20, 10});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).delta, (Vec2{20, 10}));

    input.InjectMouseButton(MouseButton::Left, false, {420, 310});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.MouseButtonUp(MouseButton::Left));
    // The touch is still listed as Ended in this frame, yet the pointer no longer counts as held.
    EXPECT_FALSE(input.PointerHeld());
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);

    // The right button sets button state alone; a touch comes from the left one.
    input.InjectMouseButton(MouseButton::Right, true, {420, 310});
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.MouseButtonDown(MouseButton::Right));
}

TEST_F(InputTest, CapturedPointerGivesMotionAndNoTouch)
{
    input.InjectMouseButton(MouseButton::Left, true, {400, 300});
    Frame();
    input.SetPointerCaptured(true);  // the held mouse touch is cancelled, not left hanging
    Frame();
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Cancelled}));

    // While captured, a new left press still reaches the button state but starts no touch.
    input.InjectMouseButton(MouseButton::Left, false, {400, 300});
    input.InjectMouseButton(MouseButton::Left, true, {400, 300});
    // Under capture the position stays put and just the relative motion matters. It adds up over
    // the frame: (3, -2) + (4, 1) = (7, -1).
    input.InjectMouseMotion({400, 300}, {3, -2});
    input.InjectMouseMotion({400, 300}, {4, 1});
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.MouseButtonHeld(MouseButton::Left));
    EXPECT_EQ(input.MouseDelta(), (Vec2{7, -1}));
    Frame();
    EXPECT_EQ(input.MouseDelta(), (Vec2{}));
}

TEST_F(InputTest, PressFilterClaimsTouchesThatBeginOverIt)
{
    std::vector<Vec2> asked;
    input.SetPressFilter([&](Vec2 at) {
        asked.push_back(at);
        return at.y > 500;
    });
    // Touch 1 starts at y 600, above the filter's limit of 500, and touch 2 at y 100, below it.
    // The filter sees these starting points in order, not the point touch 1 has moved to by the
    // time of the frame.
    input.InjectTouchBegan(1, {100, 600});
    input.InjectTouchMoved(1, {100, 100});  // sliding off the widget keeps it claimed
    input.InjectTouchBegan(2, {100, 100});
    Frame();
    EXPECT_TRUE(input.FindTouch(1)->claimedByUi);
    EXPECT_FALSE(input.FindTouch(2)->claimedByUi);
    EXPECT_EQ(asked, (std::vector<Vec2>{{100, 600}, {100, 100}}));

    // The reverse case: a touch that began outside stays unclaimed when it slides over the widget.
    input.InjectTouchMoved(2, {100, 700});
    Frame();
    EXPECT_TRUE(input.FindTouch(1)->claimedByUi);
    EXPECT_FALSE(input.FindTouch(2)->claimedByUi);
    EXPECT_EQ(asked.size(), 2u);  // asked once, when the touch begins
}

TEST_F(InputTest, TypedTextLastsOneFrameAndNeverSplitsACharacter)
{
    input.InjectText("ab");
    input.InjectText("\xC3\xA9");  // é
    Frame();
    EXPECT_EQ(input.TypedText(), "ab\xC3\xA9");
    Frame();
    EXPECT_EQ(input.TypedText(), "");

    // The x's leave at most one byte of the capacity, while é takes two in UTF-8. It is dropped
    // whole, since storing its first byte alone would leave invalid text.
    input.InjectText(std::string(Input::kTextCapacity - 1, 'x'));
    input.InjectText("\xC3\xA9");
    Frame();
    EXPECT_EQ(input.TypedText(), std::string(Input::kTextCapacity - 1, 'x'));
}

TEST_F(InputTest, PrimaryPointerIsTheOldestTouchStillDown)
{
    // With no touch down, the pointer position falls back to the mouse.
    input.InjectMouseMotion({5, 5}, {});
    Frame();
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{5, 5}));

    input.InjectTouchBegan(1, {10, 10});
    input.InjectTouchBegan(2, {20, 20});
    Frame();
    EXPECT_EQ(input.PointerPosition(), (Vec2{10, 10}));
    // Touch 1 is still first in the list as Ended, so the primary pointer has to pass over it to
    // reach touch 2.
    input.InjectTouchEnded(1, {10, 10});
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{20, 20}));
}

TEST_F(InputTest, ReleaseAllCancelsTouchesAndReleasesKeysAndButtons)
{
    input.InjectTouchBegan(1, {10, 10});
    input.InjectKey(Key::A, true);
    input.InjectMouseButton(MouseButton::Left, true, {30, 30});
    Frame();
    input.ReleaseAll();
    Frame();
    // Two touches are cancelled: the finger, and the one made by the left mouse button.
    EXPECT_EQ(Phases(), (PhaseList{TouchPhase::Cancelled, TouchPhase::Cancelled}));
    EXPECT_TRUE(input.KeyUp(Key::A));
    EXPECT_FALSE(input.KeyHeld(Key::A));
    EXPECT_TRUE(input.MouseButtonUp(MouseButton::Left));

    input.InjectMouseButton(MouseButton::Left, true, {30, 30});  // a fresh press works again
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

} // namespace
} // namespace zv
