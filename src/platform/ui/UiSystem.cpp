/*
 * Turns the canvases' object trees into a flat list of rects, gives each its pixel rect, and
 * routes pointers and keys to widgets. Changes only set structureDirty_ or layoutDirty_;
 * UpdateLayout then does the work, and code that needs current positions calls it first. Layout
 * runs through nodes_ forwards, hit testing backwards. A press captures a widget in a pointer
 * slot, and later moves and the release go to it unless it is cancelled, disabled or loses the
 * press to a scrolling list. nodes_ holds bare pointers, so the structure must be marked dirty
 * when a rect goes away.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/VerticalList.h"

#include <algorithm>

namespace zv {

namespace {

// Returns the first enabled match. Derived types match too, so asking for UiSelectable can yield a
// VerticalList. A disabled component is passed over, and a later enabled one may be returned
// instead.
template <class T>
T* LiveComponent(const SceneObject& object)
{
    for (const auto& component : object.Components()) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && typed->IsActiveAndEnabled()) {
            return typed;
        }
    }
    return nullptr;
}

// The walk starts at the parent, so a canvas does not count itself. A nested canvas must not
// become a root: the outer canvas's Visit already reaches its objects, and they would be listed
// twice.
bool HasLiveCanvasAbove(const UiCanvas& canvas)
{
    for (const Transform* t = canvas.transform().Parent(); t != nullptr; t = t->Parent()) {
        if (LiveComponent<UiCanvas>(t->object()) != nullptr) {
            return true;
        }
    }
    return false;
}

// Only the placement's size and position are scaled; the anchors are fractions of a parent already
// in pixels. For a parent from 0 to 200, both anchors and the pivot at 0.5, position 10, size 100
// and scale 1, the pivot point is 110 and the rect runs from 60 to 160.
PixelRect AnchoredRect(const UiRect::Placement& placement, const PixelRect& parent, float scale)
{
    const Vec2 parentSize = parent.Size();
    const Vec2 lo = parent.min + Vec2{parentSize.x * placement.anchorMin.x, parentSize.y * placement.anchorMin.y};
    const Vec2 hi = parent.min + Vec2{parentSize.x * placement.anchorMax.x, parentSize.y * placement.anchorMax.y};
    // With separate anchors the size is added to the span between them, and may be negative: a
    // span of 200 pixels with size -20 at scale 2 gives 160.
    const Vec2 size = (hi - lo) + placement.size * scale;
    const Vec2 pivot = placement.pivot;
    const Vec2 pivotPoint = lo + Vec2{(hi.x - lo.x) * pivot.x, (hi.y - lo.y) * pivot.y} + placement.position * scale;
    const Vec2 min = pivotPoint - Vec2{size.x * pivot.x, size.y * pivot.y};
    return {min, min + size};
}

// The factor, at most 1, that makes a rect of `size` reference units at `scale` fit inside `room`.
float FitFactor(Vec2 size, float scale, Vec2 room)
{
    const float width = size.x * scale;
    const float height = size.y * scale;
    float factor = 1.0f;
    // A size of 400 by 100 at scale 2 takes 800 by 200 pixels. In a room of 600 by 300 only the
    // width is too large, and the factor is 0.75 for both axes. The check against zero keeps the
    // division defined.
    if (width > room.x && width > 0.0f) {
        factor = std::min(factor, room.x / width);
    }
    if (height > room.y && height > 0.0f) {
        factor = std::min(factor, room.y / height);
    }
    return factor;
}

} // namespace

UiSystem::UiSystem(Vec2 screenSize) : screenSize_(screenSize) {}

PixelRect UiSystem::SafeArea() const
{
    // Insets larger than the screen still leave an area one pixel wide and high: on a screen 100
    // wide, a left inset of 150 is cut to 99 and the right edge becomes 100.
    const Vec2 min{std::min(safeInsets_.min.x, screenSize_.x - 1.0f), std::min(safeInsets_.min.y, screenSize_.y - 1.0f)};
    const Vec2 max{std::max(screenSize_.x - safeInsets_.max.x, min.x + 1.0f),
                   std::max(screenSize_.y - safeInsets_.max.y, min.y + 1.0f)};
    return {min, max};
}

void UiSystem::SetSafeInsets(Vec2 leftBottom, Vec2 rightTop)
{
    // Repeating the same insets costs no layout, so a caller may pass them every frame.
    if (leftBottom == safeInsets_.min && rightTop == safeInsets_.max) {
        return;
    }
    safeInsets_ = {leftBottom, rightTop};
    layoutDirty_ = true;
}

void UiSystem::SetScreenSize(Vec2 size)
{
    if (size == screenSize_) {
        return;
    }
    screenSize_ = size;
    if (Dropdown* dropdown = openDropdown_.Get()) {
        dropdown->Hide();
    }
    layoutDirty_ = true;
}

void UiSystem::AddCanvas(UiCanvas& canvas)
{
    // A canvas added twice is kept once, as a second entry would list its rects twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
    }
    structureDirty_ = true;
}

void UiSystem::RemoveCanvas(UiCanvas& canvas)
{
    std::erase(canvases_, &canvas);
    structureDirty_ = true;
}

void UiSystem::UpdateLayout()
{
    if (structureDirty_) {
        RebuildStructure();
        structureDirty_ = false;
        // A rebuild may bring in rects that have never been placed, so it forces a layout in the
        // same call.
        layoutDirty_ = true;
    }
    if (layoutDirty_) {
        Layout();
        layoutDirty_ = false;
    }
}

const std::vector<UiRect*>& UiSystem::DrawList()
{
    UpdateLayout();
    return nodes_;
}

void UiSystem::RebuildStructure()
{
    nodes_.clear();
    roots_.clear();
    for (UiCanvas* canvas : canvases_) {
        if (!HasLiveCanvasAbove(*canvas)) {
            roots_.push_back(canvas);
        }
    }
    // Insertion sort: stable, so equal orders keep the order the canvases appeared in.
    for (std::size_t i = 1; i < roots_.size(); ++i) {
        for (std::size_t j = i; j > 0 && roots_[j - 1]->sortOrder > roots_[j]->sortOrder; --j) {
            std::swap(roots_[j - 1], roots_[j]);
        }
    }
    for (UiCanvas* canvas : roots_) {
        Visit(canvas->object(), nullptr, nullptr, *canvas);
    }
}

// Depth first, each rect listed before its children, which is the order Layout relies on. The
// parent and owner are passed by value, so what one object changes reaches its own subtree but not
// its siblings.
void UiSystem::Visit(SceneObject& object, UiRect* parent, UiSelectable* owner, UiCanvas& canvas)
{
    // Rows being destroyed this frame already give their place to the rows that replace them.
    if (!object.ActiveInHierarchy() || object.IsDestroying()) {
        return;
    }
    // An object without a live rect is not listed, but its children are still visited and hang
    // from the nearest rect above it.
    UiRect* rect = LiveComponent<UiRect>(object);
    if (rect != nullptr) {
        rect->parent_ = parent;
        rect->canvas_ = &canvas;
        rect->isCanvasRoot_ = parent == nullptr && &object == &canvas.object();
        rect->graphic_ = LiveComponent<UiGraphic>(object);
        rect->text_ = dynamic_cast<Text*>(rect->graphic_);
        rect->image_ = dynamic_cast<Image*>(rect->graphic_);
        rect->selectable_ = LiveComponent<UiSelectable>(object);
        rect->list_ = dynamic_cast<VerticalList*>(rect->selectable_);
        rect->drivenBy_ = nullptr;
        if (rect->selectable_ != nullptr) {
            rect->selectable_->rect_ = Ref<UiRect>(rect);
            // Everything below belongs to this widget until a nearer one takes over, so a press on
            // a button's label reaches the button.
            owner = rect->selectable_;
        }
        rect->owner_ = owner;
        if (rect->list_ != nullptr) {
            // Emptied before the children are visited, since they refill it in order; otherwise
            // rows from the previous rebuild would remain.
            rect->list_->rows_.clear();
        }
        if (parent != nullptr && parent->list_ != nullptr) {
            parent->list_->rows_.push_back(rect);
            rect->drivenBy_ = parent->list_;
        }
        nodes_.push_back(rect);
        parent = rect;
    }
    const std::vector<Transform*>& children = object.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Visit(children[i]->object(), parent, owner, canvas);
    }
}

void UiSystem::Layout()
{
    const PixelRect safeArea = SafeArea();
    for (UiCanvas* canvas : roots_) {
        // Must precede the loop, which reads the canvas's rect, scale and orientation.
        canvas->Refresh(safeArea);
    }
    // Parents come before their children in nodes_, so one pass sees every parent rect finished.
    for (UiRect* node : nodes_) {
        const UiCanvas& canvas = *node->canvas_;
        const UiRect* parent = node->parent_;
        const PixelRect& parentRect = parent != nullptr ? parent->screen_ : canvas.ScreenRect();
        const PixelRect& parentClip = parent != nullptr ? parent->childClip_ : canvas.ScreenRect();
        node->usesPortrait_ = node->hasPortrait_ && canvas.IsPortrait();
        const UiRect::Placement& placement = node->ActivePlacement();
        float scale = parent != nullptr ? parent->scale_ : canvas.ScaleFactor();
        if (node->shrinkToFit_) {
            // The reduced scale is stored in the node, and its children start from it, so the
            // whole subtree shrinks together.
            scale *= FitFactor(placement.size, scale, parentRect.Size());
        }
        node->scale_ = scale;
        if (node->isCanvasRoot_) {
            node->screen_ = canvas.ScreenRect();
        } else if (node->drivenBy_ != nullptr) {
            // Written by the list's Arrange earlier in this same loop, as the list comes before
            // its rows.
            node->screen_ = node->driven_;
        } else {
            node->screen_ = AnchoredRect(placement, parentRect, scale);
        }
        node->clip_ = parentClip;
        // A list clips its children but not itself. Intersecting with the inherited clip keeps a
        // list inside another list from showing outside the outer one.
        node->childClip_ = node->list_ != nullptr && node->list_->clipChildren ? parentClip.Intersection(node->screen_) : parentClip;
        if (node->list_ != nullptr) {
            // Needs this node's screen rect and scale, and must run before the loop reaches the
            // rows.
            node->list_->Arrange(*node);
        }
    }
}

UiRect* UiSystem::HitTest(Vec2 position)
{
    UpdateLayout();
    // Backwards, so that what is drawn last is hit first.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        UiRect* node = nodes_[i];
        // A list is a target even without a graphic, so a drag can begin in the gaps between its
        // rows.
        const bool target = (node->graphic_ != nullptr && node->graphic_->raycastTarget) || node->list_ != nullptr;
        if (!target || !node->screen_.Contains(position) || !node->clip_.Contains(position)) {
            continue;
        }
        // A disabled widget's rects are passed over, and the search goes on to what lies beneath
        // them.
        if (node->owner_ != nullptr && !node->owner_->interactable) {
            continue;
        }
        return node;
    }
    return nullptr;
}

UiSelectable* UiSystem::WidgetAt(Vec2 position)
{
    const UiRect* hit = HitTest(position);
    return hit != nullptr ? hit->owner_ : nullptr;
}

// While a drop-down is open every point counts, because PointerDown then takes presses anywhere.
bool UiSystem::IsOverWidget(Vec2 position) { return openDropdown_.Get() != nullptr || HitTest(position) != nullptr; }

UiSelectable* UiSystem::ScrollingAncestor(const UiSelectable& widget) const
{
    const UiRect* rect = widget.Rect();
    // Starts above the widget's own rect, so a widget is never its own scroller.
    for (const UiRect* up = rect != nullptr ? rect->parent_ : nullptr; up != nullptr; up = up->parent_) {
        if (up->selectable_ != nullptr && up->selectable_->HandlesDrag() && up->selectable_->interactable) {
            return up->selectable_;
        }
    }
    return nullptr;
}

UiSystem::Pointer* UiSystem::FindPointer(std::int64_t id)
{
    for (Pointer& pointer : pointers_) {
        // The id alone is not enough: a free slot holds id 0, which may also be a real pointer's
        // id.
        if (pointer.down && pointer.id == id) {
            return &pointer;
        }
    }
    return nullptr;
}

// The slot comes back cleared but not marked down. PointerDown marks it once the press has hit
// something, so a press that misses leaves the slot free.
UiSystem::Pointer& UiSystem::AcquirePointer(std::int64_t id)
{
    if (Pointer* stale = FindPointer(id)) {
        // A press without its release (a lost event): forget the old one without a click.
        if (UiSelectable* widget = stale->captured.Get()) {
            widget->pressed_ = false;
            widget->PointerCancel();
        }
        *stale = Pointer{};
        return *stale;
    }
    for (Pointer& pointer : pointers_) {
        if (!pointer.down) {
            return pointer;
        }
    }
    // More fingers than we track: the oldest slot is reused; phones report at most ten.
    Pointer& reused = pointers_[0];
    if (UiSelectable* widget = reused.captured.Get()) {
        widget->pressed_ = false;
        widget->PointerCancel();
    }
    reused = Pointer{};
    return reused;
}

// Pressing the input being edited keeps its focus; any other press ends the edit, including one on
// empty space, for which null is passed.
void UiSystem::EndFocusUnless(const UiSelectable* pressed)
{
    TextInput* input = focused_.Get();
    if (input != nullptr && static_cast<const UiSelectable*>(input) != pressed) {
        input->EndEdit();
    }
}

bool UiSystem::PointerDown(std::int64_t pointerId, Vec2 position)
{
    UpdateLayout();
    Pointer& pointer = AcquirePointer(pointerId);
    UiSelectable* target = nullptr;
    if (Dropdown* open = openDropdown_.Get()) {
        if (!open->ClaimsPress(position)) {
            // The open list covers the screen as far as presses go: this one only closes it.
            open->Hide();
            EndFocusUnless(nullptr);
            // The slot is held without a widget, so this finger's later moves and release are
            // found and ignored.
            pointer.down = true;
            pointer.id = pointerId;
            return true;
        }
        target = open;
    } else {
        const UiRect* hit = HitTest(position);
        if (hit == nullptr) {
            EndFocusUnless(nullptr);
            return false;
        }
        // Null when a plain panel was hit. The press is still taken and tracked, but no widget
        // hears of it.
        target = hit->owner_;
    }
    EndFocusUnless(target);
    pointer.down = true;
    pointer.id = pointerId;
    pointer.captured = Ref<UiSelectable>(target);
    pointer.pressPosition = position;
    pointer.lastPosition = position;
    if (target != nullptr) {
        // The capture and flags are set before the handler runs, so if the handler disables the
        // widget, OnDisable can undo them.
        target->pressed_ = true;
        target->pointerOver_ = true;
        target->PointerDown(position);
    }
    return true;
}

void UiSystem::PointerMove(std::int64_t pointerId, Vec2 position)
{
    Pointer* pointer = FindPointer(pointerId);
    if (pointer == nullptr) {
        return;
    }
    const Vec2 delta = position - pointer->lastPosition;
    pointer->lastPosition = position;
    UiSelectable* widget = pointer->captured.Get();
    if (widget == nullptr) {
        return;
    }
    UpdateLayout();
    // Until the threshold is passed the press may still become a click. After that an enclosing
    // list takes it over, and the first widget gets a cancel instead of a release.
    if (!widget->HandlesDrag() && !pointer->handedOver && (position - pointer->pressPosition).Length() > dragThreshold) {
        if (UiSelectable* scroller = ScrollingAncestor(*widget)) {
            widget->pressed_ = false;
            widget->pointerOver_ = false;
            widget->PointerCancel();
            pointer->captured = Ref<UiSelectable>(scroller);
            pointer->handedOver = true;
            scroller->pressed_ = true;
            scroller->pointerOver_ = true;
            // The list receives the whole distance since the press, not just the last step, so it
            // catches up with the finger: pressed at y 100 and now at 112, it moves by 12.
            scroller->PointerDrag(position, position - pointer->pressPosition);
            return;
        }
    }
    widget->pointerOver_ = widget->ContainsScreenPoint(position);
    widget->PointerDrag(position, delta);
}

void UiSystem::PointerUp(std::int64_t pointerId, Vec2 position)
{
    Pointer* pointer = FindPointer(pointerId);
    if (pointer == nullptr) {
        return;
    }
    // The capture is copied and the slot freed before the handler runs, so a handler that calls
    // CancelPointers does not cancel this same press.
    const Ref<UiSelectable> captured = pointer->captured;
    *pointer = Pointer{};
    UiSelectable* widget = captured.Get();
    if (widget == nullptr) {
        return;
    }
    // Asks for the topmost widget rather than testing the rect, so a release where something else
    // covers the widget is not a click.
    const bool overSelf = WidgetAt(position) == widget;
    widget->pressed_ = false;
    widget->pointerOver_ = false;
    widget->PointerUp(position, overSelf);
}

void UiSystem::CancelPointers()
{
    for (Pointer& pointer : pointers_) {
        if (UiSelectable* widget = pointer.captured.Get()) {
            widget->pressed_ = false;
            widget->pointerOver_ = false;
            widget->PointerCancel();
        }
        pointer = Pointer{};
    }
}

void UiSystem::ReleasePointersOf(const UiSelectable& widget)
{
    for (Pointer& pointer : pointers_) {
        if (pointer.captured.Get() == &widget) {
            // The slot stays down, so the finger's remaining events are swallowed. The widget gets
            // no PointerCancel; OnDisable clears its flags itself.
            pointer.captured.Reset();
        }
    }
}

bool UiSystem::TypeText(std::string_view utf8)
{
    TextInput* input = focused_.Get();
    if (input == nullptr) {
        // False tells the caller that no input took the key.
        return false;
    }
    input->Type(utf8);
    return true;
}

bool UiSystem::KeyBackspace()
{
    TextInput* input = focused_.Get();
    if (input == nullptr) {
        return false;
    }
    input->Backspace();
    return true;
}

bool UiSystem::KeyEnter()
{
    TextInput* input = focused_.Get();
    if (input == nullptr) {
        return false;
    }
    input->EndEdit();
    return true;
}

void UiSystem::SetOpenDropdown(Dropdown& dropdown)
{
    Dropdown* old = openDropdown_.Get();
    if (old != nullptr && old != &dropdown) {
        // At most one drop-down is open, so the previous one is hidden before the new one is
        // recorded.
        old->Hide();
    }
    openDropdown_ = Ref<Dropdown>(dropdown);
}

void UiSystem::ClearOpenDropdown(const Dropdown& dropdown)
{
    // Compared first, so a late call from an earlier drop-down cannot clear its successor.
    // ClearFocus works the same way.
    if (openDropdown_.Get() == &dropdown) {
        openDropdown_.Reset();
    }
}

void UiSystem::SetFocus(TextInput& input)
{
    TextInput* old = focused_.Get();
    if (old != nullptr && old != &input) {
        old->EndEdit();
    }
    focused_ = Ref<TextInput>(input);
}

void UiSystem::ClearFocus(const TextInput& input)
{
    if (focused_.Get() == &input) {
        focused_.Reset();
    }
}

// However many setters ran since the last layout, they share one pass here.
void UiSystem::LateFrame(float /*delta*/) { UpdateLayout(); }

void UiSystem::SceneUnloaded()
{
    CancelPointers();
    // Dropped without Hide or EndEdit, unlike an ordinary close.
    openDropdown_.Reset();
    focused_.Reset();
    structureDirty_ = true;
}

} // namespace zv
