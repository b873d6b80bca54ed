/*
 * Feeds hand-made SDL events to SdlInputSource and reads the outcome from the Input behind it. The
 * helper functions build zeroed events with just the fields a test needs, so no window or device
 * is involved. Handle passes each translated event on to Input, and Frame then makes it readable.
 * A window size has to arrive before positions can be checked, as SDL counts y from the top and
 * Input from the bottom.
 */
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

SDL_Event WindowResized(int width, int height)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports fingers. The default device
// stands for a real touch screen, unlike SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// which names the mouse; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a finger.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, int xrel, int yrel)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
}

class SdlInputSourceTest : public ::testing::Test {
protected:
    // The size goes in before any test body runs, since fractions become pixels by it and y is
    // flipped by its height of 500.
    SdlInputSourceTest() { source.Handle(WindowResized(1000, 500)); }
    void Frame() { input.BeginFrame(kFrame); }

    Input input;
    // Declared after input, which it is constructed with.
    SdlInputSource source{input};
};

TEST_F(SdlInputSourceTest, WindowSizeBecomesTheScreenSize)
{
    EXPECT_EQ(input.ScreenSize(), (Vec2{1000, 500}));
}

TEST_F(SdlInputSourceTest, FingersBecomeTouchesInPixelsFromTheBottomLeft)
{
    // x is 0.25 * 1000 = 250 and y is (1 - 0.2) * 500 = 400.
    source.Handle(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.2f));
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).id, 11);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 250.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 400.0f);

    // The finger is now at (500, 250), so the delta from (250, 400) is (250, -150): down the
    // screen is negative y.
    source.Handle(Finger(SDL_FINGERMOTION, 11, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).delta.x, 250.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).delta.y, -150.0f);

    source.Handle(Finger(SDL_FINGERUP, 11, 1.0f, 1.0f));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{1000, 0}));
}

TEST_F(SdlInputSourceTest, SdlsCopiesOfFingersAndMouseAreNotCountedTwice)
{
    // SDL can report one press twice, as a finger made from the mouse and as a mouse click made
    // from a finger. Taking both would give two touches for one press, so events with these marker
    // ids are dropped.
    source.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    source.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Left));
}

TEST_F(SdlInputSourceTest, MouseIsFlippedToBottomLeftAndItsLeftButtonIsATouch)
{
    // The height is 500, so y 50 from the top becomes 450 from the bottom.
    source.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50));
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).id, Input::kMouseTouchId);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 450}));

    source.Handle(MouseMotion(110, 40, 10, -10));
    Frame();
    EXPECT_EQ(input.MouseDelta(), (Vec2{10, 10}));  // moving up the window is +y
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{110, 460}));

    source.Handle(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 40));
    source.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 110, 40));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.MouseButtonDown(MouseButton::Right));
}

TEST_F(SdlInputSourceTest, KeysByPositionWithRepeatsIgnoredAndTheBackKeyAsEscape)
{
    source.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    Frame();
    EXPECT_TRUE(input.KeyDown(Key::W));
    source.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    // If the repeat counted as a press, W would be held again after its release.
    source.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1));
    Frame();
    EXPECT_FALSE(input.KeyHeld(Key::W));

    // One key event sets both Back and Escape, so code that asks for either one sees the press.
    source.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
    Frame();
    EXPECT_TRUE(input.KeyDown(Key::Back));
    EXPECT_TRUE(input.KeyDown(Key::Escape));

    struct Case {
        SDL_Scancode scancode;
        Key key;
    };
    // F1 stands for the scancodes without a mapping, which must give Unknown and not some other
    // key.
    for (const Case c : {Case{SDL_SCANCODE_A, Key::A}, Case{SDL_SCANCODE_Z, Key::Z}, Case{SDL_SCANCODE_1, Key::Digit1},
                         Case{SDL_SCANCODE_0, Key::Digit0}, Case{SDL_SCANCODE_ESCAPE, Key::Escape},
                         Case{SDL_SCANCODE_RETURN, Key::Enter}, Case{SDL_SCANCODE_F1, Key::Unknown}}) {
        EXPECT_EQ(SdlInputSource::TranslateScancode(c.scancode), c.key) << c.scancode;
    }
}

TEST_F(SdlInputSourceTest, TextInputAndFocusLoss)
{
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array inside the event, so the text is copied into it and must
    // fit with its ending zero.
    std::strcpy(text.text.text, "hi");
    source.Handle(text);
    source.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    source.Handle(Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f));
    Frame();
    EXPECT_EQ(input.TypedText(), "hi");

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Releases that happen while another window has the focus may not arrive here, so losing it
    // lets go of keys and cancels touches; otherwise D would stay held.
    source.Handle(focus);
    Frame();
    EXPECT_FALSE(input.KeyHeld(Key::D));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Cancelled);
}

} // namespace
} // namespace zv
