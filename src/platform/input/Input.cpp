/*
 * Collects touch, mouse, key, pad and text events as they are injected and publishes them once per
 * frame. The Inject functions write raw or pending state; BeginFrame turns that into the frame's
 * state and clears what was pending. A touch stays in raw_ from its begin until the BeginFrame
 * after the one that showed its end. The left mouse button takes the same path as a finger while
 * the pointer is free. Mouse position and pad axes skip the hand-over: a new value can be read at
 * once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstring>

namespace zv {

namespace {

constexpr Vec2 kDefaultScreenSize{1280.0f, 720.0f};

// The longest prefix of `text` no longer than `room` bytes that does not split a UTF-8 sequence.
std::size_t WholeCharacters(std::string_view text, std::size_t room)
{
    if (text.size() <= room) {
        return text.size();
    }
    std::size_t length = room;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a byte that starts
    // one. For "aé" (61 C3 A9) and room 2, the byte at 2 is a continuation and the one at 1 is
    // not, so only "a" is kept.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) {
        --length;
    }
    return length;
}

} // namespace

Input::Input() : screenSize_(kDefaultScreenSize) {}

void Input::SetScreenSize(int width, int height)
{
    screenSize_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

PixelRect Input::SafeArea() const
{
    // Insets wider than the screen still leave one pixel: with width 100 and a left inset of 150,
    // min.x is 99 and max.x is 100.
    const Vec2 min{std::min(safeInsets_.left, screenSize_.x - 1.0f), std::min(safeInsets_.bottom, screenSize_.y - 1.0f)};
    const Vec2 max{std::max(screenSize_.x - safeInsets_.right, min.x + 1.0f),
                   std::max(screenSize_.y - safeInsets_.top, min.y + 1.0f)};
    return {min, max};
}

Input::RawTouch* Input::FindLiveRaw(TouchId id)
{
    for (int i = 0; i < rawCount_; ++i) {
        RawTouch& raw = raw_[static_cast<std::size_t>(i)];
        // An ended touch waiting to be reported may share its id with a new finger; skipping it
        // sends moves and ends to the new one.
        if (raw.id == id && raw.ending == Ending::None) {
            return &raw;
        }
    }
    return nullptr;
}

void Input::InjectTouchBegan(TouchId id, Vec2 position)
{
    // A second begin for a finger still down means its end was lost; close the old one first.
    EndRaw(id, position, Ending::Cancelled);

    const auto live = std::count_if(raw_.begin(), raw_.begin() + rawCount_,
                                    [](const RawTouch& r) { return r.ending == Ending::None; });
    // Ended touches keep their slots until reported, so the array can fill up with fewer than
    // kMaxTouches fingers down. A begin dropped here leaves no entry, and later moves and ends for
    // that id do nothing.
    if (live >= kMaxTouches || rawCount_ >= kRawCapacity) {
        return;
    }
    RawTouch& raw = raw_[static_cast<std::size_t>(rawCount_++)];
    // Slots are reused, so the flags of the touch that was here before must be wiped.
    raw = RawTouch{};
    raw.id = id;
    raw.startPosition = position;
    raw.position = position;
    raw.reportedPosition = position;
}

void Input::InjectTouchMoved(TouchId id, Vec2 position)
{
    if (RawTouch* raw = FindLiveRaw(id)) {
        raw->position = position;
    }
}

void Input::EndRaw(TouchId id, Vec2 position, Ending ending)
{
    if (RawTouch* raw = FindLiveRaw(id)) {
        raw->position = position;
        raw->ending = ending;
    }
}

void Input::InjectTouchEnded(TouchId id, Vec2 position) { EndRaw(id, position, Ending::Ended); }

void Input::InjectTouchCancelled(TouchId id, Vec2 position) { EndRaw(id, position, Ending::Cancelled); }

void Input::InjectKey(Key key, bool down)
{
    // The key becomes a bitset index, so values outside the real keys stop here.
    if (key == Key::Unknown || key >= Key::Count) {
        return;
    }
    if (down) {
        keys_.Press(KeyIndex(key));
    } else {
        keys_.Release(KeyIndex(key));
    }
}

void Input::InjectMouseButton(MouseButton button, bool down, Vec2 position)
{
    if (button >= MouseButton::Count) {
        return;
    }
    mousePosition_ = position;
    if (down) {
        mouseButtons_.Press(ButtonIndex(button));
    } else {
        mouseButtons_.Release(ButtonIndex(button));
    }
    if (button != MouseButton::Left) {
        return;
    }
    // The touch follows mouseTouchLive_, not the button alone: a press made while captured began
    // no touch, so its release must not end one.
    if (down && !pointerCaptured_ && !mouseTouchLive_) {
        InjectTouchBegan(kMouseTouchId, position);
        mouseTouchLive_ = true;
    } else if (!down && mouseTouchLive_) {
        InjectTouchEnded(kMouseTouchId, position);
        mouseTouchLive_ = false;
    }
}

void Input::InjectMouseMotion(Vec2 position, Vec2 delta)
{
    mousePosition_ = position;
    // Several motions can arrive between frames, so they add up until BeginFrame takes the sum.
    pendingMouseDelta_ += delta;
    if (mouseTouchLive_) {
        InjectTouchMoved(kMouseTouchId, position);
    }
}

void Input::InjectText(std::string_view utf8)
{
    // pendingTextLength_ never passes kTextCapacity, so the subtraction cannot wrap. Text beyond
    // the room left is dropped at a character boundary.
    const std::size_t length = WholeCharacters(utf8, kTextCapacity - pendingTextLength_);
    std::memcpy(pendingText_.data() + pendingTextLength_, utf8.data(), length);
    pendingTextLength_ += length;
}

void Input::SetPointerCaptured(bool captured)
{
    // The live touch is cancelled, not ended, so the switch to capture does not read as a finished
    // click. The button itself stays held.
    if (captured && mouseTouchLive_) {
        InjectTouchCancelled(kMouseTouchId, mousePosition_);
        mouseTouchLive_ = false;
    }
    pointerCaptured_ = captured;
}

void Input::ReleaseAll()
{
    for (int i = 0; i < rawCount_; ++i) {
        RawTouch& raw = raw_[static_cast<std::size_t>(i)];
        if (raw.ending == Ending::None) {
            // Entries are only marked here, so the coming frames can still report each touch as
            // Cancelled.
            raw.ending = Ending::Cancelled;
        }
    }
    mouseTouchLive_ = false;
    keys_.ReleaseAll();
    mouseButtons_.ReleaseAll();
    ReleasePad();
}

void Input::ReleasePad()
{
    padButtons_.ReleaseAll();
    padAxes_.fill(0.0f);
}

void Input::InjectPadButton(PadButton button, bool down)
{
    if (down) {
        padButtons_.Press(PadIndex(button));
    } else {
        padButtons_.Release(PadIndex(button));
    }
}

void Input::InjectPadAxis(PadAxis axis, float value) { padAxes_[PadIndex(axis)] = std::clamp(value, -1.0f, 1.0f); }

void Input::LoseFocus()
{
    ReleaseAll();
    pendingFocusLost_ = true;
}

void Input::DropReportedEnds()
{
    // remove_if keeps the order of what stays, which is what keeps touches oldest first.
    const auto kept = std::remove_if(raw_.begin(), raw_.begin() + rawCount_,
                                     [](const RawTouch& r) { return r.endReported; });
    rawCount_ = static_cast<int>(kept - raw_.begin());
}

Touch Input::Report(RawTouch& raw)
{
    Touch touch;
    touch.id = raw.id;
    touch.position = raw.position;
    touch.startPosition = raw.startPosition;
    if (!raw.reported) {
        // The begin is always shown on its own, so a tap between two frames still has two frames.
        raw.reported = true;
        // The filter is asked once, with the starting point, and the answer holds for the whole
        // touch, even if the finger later slides on or off the UI.
        raw.claimedByUi = pressFilter_ && pressFilter_(raw.startPosition);
        touch.phase = TouchPhase::Began;
    } else {
        // Measured from the last reported position, so moves between frames merge: reported at x =
        // 10, then moved to 14 and 20, the delta is 10.
        touch.delta = raw.position - raw.reportedPosition;
        if (raw.ending == Ending::Ended) {
            touch.phase = TouchPhase::Ended;
        } else if (raw.ending == Ending::Cancelled) {
            touch.phase = TouchPhase::Cancelled;
        } else {
            touch.phase = touch.delta == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // Set only once the end has been shown. A tap that began and ended before frame 1 reads
        // Began in frame 1 and Ended in frame 2, and is dropped at the start of frame 3.
        raw.endReported = raw.ending != Ending::None;
    }
    touch.claimedByUi = raw.claimedByUi;
    raw.reportedPosition = raw.position;
    return touch;
}

void Input::BeginFrame(float unscaledDelta)
{
    frameSeconds_ = unscaledDelta;
    // Must come before the count is taken, or ends shown last frame would be reported twice.
    DropReportedEnds();
    touchCount_ = rawCount_;
    primaryTouch_ = -1;
    for (int i = 0; i < rawCount_; ++i) {
        const Touch touch = Report(raw_[static_cast<std::size_t>(i)]);
        touches_[static_cast<std::size_t>(i)] = touch;
        // raw_ is ordered oldest first, so the first active touch is the primary one.
        if (primaryTouch_ < 0 && touch.Active()) {
            primaryTouch_ = i;
        }
    }

    focusLost_ = pendingFocusLost_;
    pendingFocusLost_ = false;
    keys_.Advance();
    mouseButtons_.Advance();
    padButtons_.Advance();
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = {};

    // TypedText() views frameText_, so a view taken in one frame must not be kept past the next
    // BeginFrame.
    std::memcpy(frameText_.data(), pendingText_.data(), pendingTextLength_);
    frameTextLength_ = pendingTextLength_;
    pendingTextLength_ = 0;
}

const Touch* Input::FindTouch(TouchId id) const
{
    // A lifted finger and a new one with the same id can share a frame; the one still down wins.
    const Touch* found = nullptr;
    for (int i = 0; i < touchCount_; ++i) {
        const Touch& touch = touches_[static_cast<std::size_t>(i)];
        if (touch.id == id && (found == nullptr || touch.Active())) {
            found = &touch;
        }
    }
    return found;
}

Vec2 Input::PointerPosition() const
{
    return primaryTouch_ >= 0 ? touches_[static_cast<std::size_t>(primaryTouch_)].position : mousePosition_;
}

} // namespace zv
