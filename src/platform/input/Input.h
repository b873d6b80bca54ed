#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec2.h"
#include "platform/input/ButtonStates.h"
#include "platform/input/Key.h"
#include "platform/core/PixelRect.h"
#include "platform/input/PadAxis.h"
#include "platform/input/PadButton.h"
#include "platform/input/SafeInsets.h"
#include "platform/input/Touch.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace zv {

// Touches, pointer, keys, mouse and typed text. Events are injected between frames (by the window's
// event source, by tests, by the autoplay pilot); BeginFrame turns them into this frame's state, which
// stays fixed until the next frame. Add it as the first system so everything else reads the new frame.
class Input final : public EngineSystem {
public:
    static constexpr int kMaxTouches = 10;
    // The mouse's left button acts as a touch with this id unless the pointer is captured.
    static constexpr TouchId kMouseTouchId = -1;
    static constexpr std::size_t kTextCapacity = 128;

    Input();

    void BeginFrame(float unscaledDelta) override;

    int TouchCount() const { return touchCount_; }
    // Oldest first; a touch keeps its place while it lasts.
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const Touch* FindTouch(TouchId id) const;

    // The primary pointer is the oldest touch that is still down.
    bool PointerHeld() const { return primaryTouch_ >= 0; }
    // The primary touch's position while held; otherwise where the mouse last was.
    Vec2 PointerPosition() const;

    bool KeyDown(Key key) const { return keys_.Down(KeyIndex(key)); }
    bool KeyHeld(Key key) const { return keys_.Held(KeyIndex(key)); }
    bool KeyUp(Key key) const { return keys_.Up(KeyIndex(key)); }

    bool MouseButtonDown(MouseButton b) const { return mouseButtons_.Down(ButtonIndex(b)); }
    bool MouseButtonHeld(MouseButton b) const { return mouseButtons_.Held(ButtonIndex(b)); }
    bool MouseButtonUp(MouseButton b) const { return mouseButtons_.Up(ButtonIndex(b)); }
    // Pixels moved since the last frame, y up; meaningful for look while the pointer is captured.
    Vec2 MouseDelta() const { return mouseDelta_; }
    Vec2 MousePosition() const { return mousePosition_; }

    // Game controllers, merged: the buttons of every connected pad, and the axes as the last moved
    // pad left them.
    bool PadButtonDown(PadButton b) const { return padButtons_.Down(PadIndex(b)); }
    bool PadButtonHeld(PadButton b) const { return padButtons_.Held(PadIndex(b)); }
    bool PadButtonUp(PadButton b) const { return padButtons_.Up(PadIndex(b)); }
    float PadAxisValue(PadAxis axis) const { return padAxes_[PadIndex(axis)]; }
    Vec2 PadStick(PadAxis xAxis, PadAxis yAxis) const { return {PadAxisValue(xAxis), PadAxisValue(yAxis)}; }
    int PadsConnected() const { return padsConnected_; }
    // Seconds of the frame BeginFrame was given, unscaled.
    float FrameSeconds() const { return frameSeconds_; }

    // UTF-8 typed since the last frame.
    std::string_view TypedText() const { return {frameText_.data(), frameTextLength_}; }

    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const { return screenSize_; }
    // Pixels at each edge that a notch, a camera hole or rounded corners may hide; controls stay inside.
    void SetSafeInsets(const SafeInsets& insets) { safeInsets_ = insets; }
    const SafeInsets& Insets() const { return safeInsets_; }
    // The screen less its insets, never smaller than a pixel.
    PixelRect SafeArea() const;

    // True in the frame after the window lost the keyboard focus, the app went to the background or the
    // game controller in use was unplugged.
    bool FocusLost() const { return focusLost_; }

    // Decides, for a touch that begins at a point, whether the UI takes it.
    void SetPressFilter(std::function<bool(Vec2)> claims) { pressFilter_ = std::move(claims); }

    // Captured: the mouse moves the view and its left button no longer acts as a touch.
    void SetPointerCaptured(bool captured);
    bool PointerCaptured() const { return pointerCaptured_; }

    // Focus lost or the app sent to the background: touches are cancelled and keys and buttons released.
    void ReleaseAll();
    // ReleaseAll, and FocusLost() reads true in the next frame.
    void LoseFocus();

    void InjectTouchBegan(TouchId id, Vec2 position);
    void InjectTouchMoved(TouchId id, Vec2 position);
    void InjectTouchEnded(TouchId id, Vec2 position);
    void InjectTouchCancelled(TouchId id, Vec2 position);
    void InjectKey(Key key, bool down);
    void InjectMouseButton(MouseButton button, bool down, Vec2 position);
    void InjectMouseMotion(Vec2 position, Vec2 delta);
    void InjectText(std::string_view utf8);
    void InjectPadButton(PadButton button, bool down);
    void InjectPadAxis(PadAxis axis, float value);
    void SetPadsConnected(int count) { padsConnected_ = count; }
    // Every pad button let go and every axis at rest: a pad went away.
    void ReleasePad();

private:
    enum class Ending : std::uint8_t { None, Ended, Cancelled };

    // A touch as the injections left it, before the frame reports it.
    struct RawTouch {
        TouchId id = 0;
        Vec2 startPosition;
        Vec2 position;
        Vec2 reportedPosition;
        Ending ending = Ending::None;
        bool reported = false;       // its Began has been shown
        bool endReported = false;    // its Ended or Cancelled has been shown; gone next frame
        bool claimedByUi = false;
    };

    // Room for every finger down plus as many lifted ones waiting to report their end.
    static constexpr int kRawCapacity = kMaxTouches * 2;

    static constexpr std::size_t KeyIndex(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t ButtonIndex(MouseButton b) { return static_cast<std::size_t>(b); }
    template <class E>
    static constexpr std::size_t PadIndex(E e) { return static_cast<std::size_t>(e); }

    RawTouch* FindLiveRaw(TouchId id);
    void EndRaw(TouchId id, Vec2 position, Ending ending);
    void DropReportedEnds();
    Touch Report(RawTouch& raw);

    std::array<RawTouch, kRawCapacity> raw_{};
    int rawCount_ = 0;
    std::array<Touch, kRawCapacity> touches_{};
    int touchCount_ = 0;
    int primaryTouch_ = -1;

    ButtonStates<static_cast<std::size_t>(Key::Count)> keys_;
    ButtonStates<static_cast<std::size_t>(MouseButton::Count)> mouseButtons_;
    ButtonStates<static_cast<std::size_t>(PadButton::Count)> padButtons_;
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
    int padsConnected_ = 0;
    float frameSeconds_ = 0.0f;
    Vec2 mousePosition_;
    Vec2 pendingMouseDelta_;
    Vec2 mouseDelta_;
    bool mouseTouchLive_ = false;
    bool pointerCaptured_ = false;

    std::array<char, kTextCapacity> pendingText_{};
    std::size_t pendingTextLength_ = 0;
    std::array<char, kTextCapacity> frameText_{};
    std::size_t frameTextLength_ = 0;

    Vec2 screenSize_;
    SafeInsets safeInsets_;
    bool pendingFocusLost_ = false;
    bool focusLost_ = false;
    std::function<bool(Vec2)> pressFilter_;
};

} // namespace zv
