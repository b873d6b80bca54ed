/*
 * Lets a gamepad work the touch UI by moving a focus between widgets and tapping the focused one.
 * Each frame it updates the layout, gathers the widgets a press could reach, keeps or replaces the
 * focus, then applies a direction and at most one of the A and B buttons. Presses go through
 * UiSystem's pointer calls. The focus is drawn as a ring object parented to the widget, so
 * focused_ and ring_ are set and dropped together.
 */
#include "platform/ui/UiPadNavigator.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {

namespace {

constexpr std::int64_t kPadPointerId = -7;
// The gap between push and rest stops a wavering stick from stepping repeatedly: 0.7 steps once,
// 0.45 still counts as held, and 0.25 readies it for the next push.
constexpr float kStickPush = 0.6f;
constexpr float kStickRest = 0.3f;
constexpr float kRingOutset = 6.0f;
constexpr float kRingWidth = 4.0f;
constexpr Rgba kRingColour{1.0f, 0.84f, 0.3f, 1.0f};

} // namespace

UiPadNavigator::UiPadNavigator(Engine& engine, const Input& input, UiSystem& ui, const TouchControls& controls)
    : engine_(engine), input_(input), ui_(ui), controls_(controls)
{
    reachable_.reserve(64);
}

bool UiPadNavigator::Active() const { return input_.PadsConnected() > 0 && !controls_.enabled; }

void UiPadNavigator::SceneUnloaded()
{
    // Only the references are let go here; unlike DropFocus, this destroys nothing.
    focused_ = {};
    ring_ = {};
}

void UiPadNavigator::BeginFrame(float /*unscaledDelta*/)
{
    if (!Active()) {
        DropFocus();
        return;
    }
    // Must come before gathering, which reads screen rects and hit-tests their centres.
    ui_.UpdateLayout();
    GatherReachable();
    // Points into reachable_, so it holds only until the next gathering clears the list. Focus
    // does not touch that list.
    const Candidate* current = Find(focused_.Get());
    // The focused widget may have been hidden, disabled, covered or destroyed since the last
    // frame; the focus then starts over at the primary widget.
    if (current == nullptr) {
        Focus(Primary());
        current = Find(focused_.Get());
    }
    if (current == nullptr) {
        return;
    }
    const Vec2 direction = DirectionPressed();
    // Handled before the buttons, so a direction and A in the same frame press the newly focused
    // widget. With nothing ahead, the focus stays where it is.
    if (direction != Vec2{}) {
        if (const Candidate* next = Nearest(*current, direction)) {
            Focus(next);
            current = next;
        }
    }
    if (input_.PadButtonDown(PadButton::A)) {
        Press(*current);
    } else if (input_.PadButtonDown(PadButton::B)) {
        Back();
    }
}

void UiPadNavigator::GatherReachable()
{
    reachable_.clear();
    for (UiRect* rect : ui_.DrawList()) {
        const UiSelectable* selectable = rect->Selectable();
        if (selectable == nullptr || !selectable->interactable || !selectable->IsActiveAndEnabled() || !rect->IsVisible()) {
            continue;
        }
        const PixelRect& screen = rect->ScreenRect();
        const Vec2 centre = screen.Center();
        // Tests the same point that Press later taps, so a widget is listed only if that tap would
        // land on it.
        UiSelectable* hit = ui_.WidgetAt(centre);
        // Covered by a panel or by another widget: a press there would not reach it.
        if (hit != selectable) {
            continue;
        }
        reachable_.push_back({hit, centre, screen.Width() * screen.Height()});
    }
}

const UiPadNavigator::Candidate* UiPadNavigator::Find(const UiSelectable* widget) const
{
    // The null test below matters when nothing is focused: the result is then null whatever the
    // search gives.
    const auto found = std::find_if(reachable_.begin(), reachable_.end(), [widget](const Candidate& c) { return c.widget == widget; });
    return widget != nullptr && found != reachable_.end() ? &*found : nullptr;
}

// The biggest widget is the screen's main action (PLAY, RESUME), where a pad player starts.
const UiPadNavigator::Candidate* UiPadNavigator::Primary() const
{
    // On equal areas the first one in draw order is taken, and an empty list gives null.
    const auto biggest = std::max_element(reachable_.begin(), reachable_.end(),
                                          [](const Candidate& a, const Candidate& b) { return a.area < b.area; });
    return biggest != reachable_.end() ? &*biggest : nullptr;
}

// Ahead in the pushed direction, preferring what lies straight along it over what lies to its side.
const UiPadNavigator::Candidate* UiPadNavigator::Nearest(const Candidate& from, Vec2 direction) const
{
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : reachable_) {
        const Vec2 offset = c.centre - from.centre;
        // `direction` is a unit vector along one axis, so this is the distance ahead; it is
        // negative for widgets behind.
        const float along = offset.x * direction.x + offset.y * direction.y;
        // Leaves out the widget itself and whatever is level with it or behind, up to one pixel
        // ahead.
        if (c.widget == from.widget || along <= 1.0f) {
            continue;
        }
        // The cross product gives the sideways distance, which counts double. Pushing right, a
        // widget at offset (100, 0) scores 100 and one at (60, 40) scores 60 + 80 = 140, so the
        // straight one wins although the other is closer.
        const float aside = std::abs(offset.x * direction.y - offset.y * direction.x);
        const float score = along + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

Vec2 UiPadNavigator::DirectionPressed()
{
    // The d-pad is read first, in a fixed order, so two buttons in one frame give one step, and
    // the stick is not read in that frame.
    if (input_.PadButtonDown(PadButton::DpadUp)) {
        return {0.0f, 1.0f};
    }
    if (input_.PadButtonDown(PadButton::DpadDown)) {
        return {0.0f, -1.0f};
    }
    if (input_.PadButtonDown(PadButton::DpadLeft)) {
        return {-1.0f, 0.0f};
    }
    if (input_.PadButtonDown(PadButton::DpadRight)) {
        return {1.0f, 0.0f};
    }
    // The stick moves the focus one step per push: it must come back toward rest before the next.
    const Vec2 stick = input_.PadStick(PadAxis::LeftX, PadAxis::LeftY);
    if (stickPushed_) {
        // The frame that sees the stick back at rest still returns no direction; a new push counts
        // from the next reading.
        stickPushed_ = stick.Length() > kStickRest;
        return {};
    }
    if (stick.Length() < kStickPush) {
        return {};
    }
    stickPushed_ = true;
    // Snaps to the stronger axis, with ties going to the vertical: (0.5, -0.6) has length 0.78,
    // passes the threshold and moves down.
    return std::abs(stick.x) > std::abs(stick.y) ? Vec2{stick.x > 0.0f ? 1.0f : -1.0f, 0.0f}
                                                 : Vec2{0.0f, stick.y > 0.0f ? 1.0f : -1.0f};
}

// A tap at the widget's centre, so it does whatever a finger on it would.
void UiPadNavigator::Press(const Candidate& target)
{
    // Down and up use the same id and point within one call, so the tap is complete before the
    // frame goes on.
    ui_.PointerDown(kPadPointerId, target.centre);
    ui_.PointerUp(kPadPointerId, target.centre);
}

void UiPadNavigator::Back()
{
    // Only reachable widgets are searched, so a back button under a covering panel is not pressed.
    // The first match in draw order is used, and without one B does nothing.
    for (const Candidate& c : reachable_) {
        const std::string_view name = c.widget->object().name;
        if (std::find(kBackButtonNames.begin(), kBackButtonNames.end(), name) != kBackButtonNames.end()) {
            Press(c);
            return;
        }
    }
}

void UiPadNavigator::Focus(const Candidate* target)
{
    // Keeping the same widget returns early, so its ring is not destroyed and rebuilt.
    if (target == nullptr || target->widget == focused_.Get()) {
        return;
    }
    // Removes the old ring first, since ring_ can refer to only one.
    DropFocus();
    focused_ = *target->widget;
    BuildRing(target->widget->object());
}

void UiPadNavigator::BuildRing(SceneObject& around)
{
    SceneObject& ring = engine_.CreateObject("PadFocus", &around.transform());
    // Stretched to the widget and pushed out 6 units on each side, so a 100x40 widget gets a
    // 112x52 ring that follows its rect.
    ring.AddComponent<UiRect>().Stretch().SetOffsets({-kRingOutset, -kRingOutset}, {kRingOutset, kRingOutset});
    struct Edge {
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // Bottom, top, left and right. Each edge stretches along its side through the anchors, and the
    // offsets give it a thickness of 4 units inward from the ring's border.
    const std::array<Edge, 4> edges{{
        {{0, 0}, {1, 0}, {0, 0}, {0, kRingWidth}},
        {{0, 1}, {1, 1}, {0, -kRingWidth}, {0, 0}},
        {{0, 0}, {0, 1}, {0, 0}, {kRingWidth, 0}},
        {{1, 0}, {1, 1}, {-kRingWidth, 0}, {0, 0}},
    }};
    for (const Edge& edge : edges) {
        SceneObject& side = engine_.CreateObject("Edge", &ring.transform());
        side.AddComponent<UiRect>().SetAnchors(edge.anchorMin, edge.anchorMax).SetOffsets(edge.offsetMin, edge.offsetMax);
        Image& image = side.AddComponent<Image>();
        image.color = kRingColour;
        // The edges are only decoration and must not catch presses meant for the widgets around
        // them.
        image.raycastTarget = false;
    }
    ring_ = ring;
    ui_.MarkStructureDirty();
}

void UiPadNavigator::DropFocus()
{
    // Null when there is no ring or it is already gone, so calling this every frame without a pad
    // does not mark the structure dirty again.
    if (SceneObject* ring = ring_.Get()) {
        engine_.Destroy(*ring);
        ui_.MarkStructureDirty();
    }
    ring_ = {};
    focused_ = {};
}

} // namespace zv
