/*
 * Sorts SDL events one at a time: the game controllers, when set, get the first look, and what
 * they leave is dispatched by type to Input, to the lifecycle listener or to a flag. Pointer
 * positions go through conversions that rely on the size and scale Resize last stored, so a size
 * change must be handled before the pointer events that follow it. Background and quit are flags
 * changed while handling events, and the waiting loop runs on those same flags.
 */
#include "platform/input/SdlInputSource.h"

#include "platform/input/AppLifecycleListener.h"
#include "platform/input/Input.h"
#include "platform/input/SdlGameControllers.h"

#include <SDL.h>

#include <string_view>

namespace zv {

SdlInputSource::SdlInputSource(Input& input, SDL_Window* window)
    : input_(input), window_(window), pixelSize_(input.ScreenSize())
{
    // Without a window the scale stays at one pixel per point and the size is the one Input
    // already had.
    if (window_ != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        Resize(width, height);
    }
}

void SdlInputSource::Resize(int windowWidth, int windowHeight)
{
    int pixelWidth = windowWidth;
    int pixelHeight = windowHeight;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, &pixelWidth, &pixelHeight);
    }
    // A zero window size would divide by zero in the scale below, so the previous size and scale
    // stay in use.
    if (windowWidth <= 0 || windowHeight <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        return;
    }
    input_.SetScreenSize(pixelWidth, pixelHeight);
    // Read back so that the conversions use the size Input itself holds. If that is 1600x1200 for
    // an 800x600 window, the scale is 2 pixels per point on both axes.
    pixelSize_ = input_.ScreenSize();
    pixelsPerPoint_ = {pixelSize_.x / static_cast<float>(windowWidth), pixelSize_.y / static_cast<float>(windowHeight)};
}

Vec2 SdlInputSource::FingerToPixels(float x, float y) const
{
    return {x * pixelSize_.x, (1.0f - y) * pixelSize_.y};
}

Vec2 SdlInputSource::WindowToPixels(int x, int y) const
{
    // With 2 pixels per point and a height of 1200 pixels, window y 100 becomes 1200 - 200 = 1000.
    return {static_cast<float>(x) * pixelsPerPoint_.x, pixelSize_.y - static_cast<float>(y) * pixelsPerPoint_.y};
}

Key SdlInputSource::TranslateScancode(int scancode)
{
    // Maps by offset, so Key's letters must run unbroken in SDL's order: SDL_SCANCODE_C is 2 past
    // A and gives Key::A + 2.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    }
    switch (scancode) {
    // SDL puts 0 after 9, not before 1, so it can't share the digit arithmetic above.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::Shift;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    default: return Key::Unknown;
    }
}

namespace {

bool TranslateMouseButton(Uint8 sdlButton, MouseButton& out)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
    }
}

} // namespace

void SdlInputSource::GoToBackground()
{
    // Leaving can be announced more than once, as by the will-enter and did-enter events, so the
    // flag lets the listener hear of it once per trip.
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    input_.LoseFocus();
    if (lifecycle_ != nullptr) {
        lifecycle_->EnteredBackground();
    }
}

void SdlInputSource::ComeToForeground()
{
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    if (lifecycle_ != nullptr) {
        lifecycle_->EnteredForeground();
    }
}

void SdlInputSource::WaitWhileInBackground()
{
    SDL_Event event;
    // The flags are tested before sleeping, so the event that ends the wait doesn't lead to
    // another sleep. SDL_WaitEvent returns 0 on an error, which also ends the loop, so the app may
    // still be in the background on return.
    while (inBackground_ && !quitRequested_ && SDL_WaitEvent(&event) != 0) {
        Handle(event);
    }
}

void SdlInputSource::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resize(event.window.data1, event.window.data2);
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        input_.LoseFocus();  // the releases go to another window; keys must not stay held
        return;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        GoToBackground();
        return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        ComeToForeground();
        return;
    case SDL_WINDOWEVENT_CLOSE:
        quitRequested_ = true;
        return;
    default:
        return;
    }
}

void SdlInputSource::Handle(const SDL_Event& event)
{
    if (controllers_ != nullptr && controllers_->Handle(event)) {
        return;
    }
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        if (finger.touchId == SDL_MOUSE_TOUCHID) {
            return;  // SDL's copy of the mouse; the mouse is handled as itself
        }
        const Vec2 at = FingerToPixels(finger.x, finger.y);
        if (event.type == SDL_FINGERDOWN) {
            input_.InjectTouchBegan(finger.fingerId, at);
        } else if (event.type == SDL_FINGERMOTION) {
            input_.InjectTouchMoved(finger.fingerId, at);
        } else {
            input_.InjectTouchEnded(finger.fingerId, at);
        }
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& button = event.button;
        MouseButton which{};
        if (button.which == SDL_TOUCH_MOUSEID || !TranslateMouseButton(button.button, which)) {
            return;  // SDL's copy of a finger, already seen as a touch
        }
        input_.InjectMouseButton(which, event.type == SDL_MOUSEBUTTONDOWN, WindowToPixels(button.x, button.y));
        return;
    }
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& motion = event.motion;
        if (motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // A movement needs the scale and a sign flip but not the height: at 2 pixels per point,
        // yrel -3 (upwards) becomes +6.
        const Vec2 delta{static_cast<float>(motion.xrel) * pixelsPerPoint_.x,
                         -static_cast<float>(motion.yrel) * pixelsPerPoint_.y};
        input_.InjectMouseMotion(WindowToPixels(motion.x, motion.y), delta);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeats are dropped, so a held key injects one press. Keys without a mapping still
        // go through, as Key::Unknown.
        if (event.key.repeat == 0) {
            input_.InjectKey(TranslateScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        }
        return;
    case SDL_TEXTINPUT:
        // The view points into the event's own buffer and is good only as long as the event is.
        input_.InjectText(std::string_view(event.text.text));
        return;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        GoToBackground();
        return;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        ComeToForeground();
        return;
    case SDL_APP_LOWMEMORY:
        if (lifecycle_ != nullptr) {
            lifecycle_->LowMemory();
        }
        return;
    case SDL_APP_TERMINATING:
        quitRequested_ = true;
        if (lifecycle_ != nullptr) {
            lifecycle_->Terminating();
        }
        return;
    case SDL_QUIT:
        quitRequested_ = true;
        return;
    default:
        return;
    }
}

void SdlInputSource::SyncPointerCapture()
{
    const bool wanted = input_.PointerCaptured();
    // SDL is called only on a change, and the new mode is recorded only on success, so a refused
    // switch is tried again at the next call.
    if (wanted != relativeMode_ && SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) == 0) {
        relativeMode_ = wanted;
    }
}

} // namespace zv
