#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/PixelRect.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zv {

class Dropdown;
class SceneObject;
class TextInput;
class UiCanvas;
class UiRect;
class UiSelectable;

// Lays out the UI hierarchies under every canvas, keeps their draw order, and dispatches pointers
// and keys to widgets. Presses hit the topmost (last drawn) active raycast-target graphic whose
// widget is interactable; a press that hits something is taken and must not reach the world.
// Layout is recomputed only after something changed: a rect, the screen size, the set of live
// UI components. After re-parenting a UI object call MarkStructureDirty().
class UiSystem : public EngineSystem {
public:
    static constexpr std::size_t kMaxPointers = 10;

    explicit UiSystem(Vec2 screenSize = {1280.0f, 720.0f});

    // Pixels a pointer moves before a press on a button inside a list becomes a scroll.
    float dragThreshold = 10.0f;

    void SetScreenSize(Vec2 size);
    Vec2 ScreenSize() const { return screenSize_; }
    // Pixels a notch or rounded corners hide at the left and bottom, and at the right and top.
    void SetSafeInsets(Vec2 leftBottom, Vec2 rightTop);
    // The screen less its insets: every canvas lays out inside it.
    PixelRect SafeArea() const;

    // True when a widget took the press.
    bool PointerDown(std::int64_t pointerId, Vec2 position);
    void PointerMove(std::int64_t pointerId, Vec2 position);
    void PointerUp(std::int64_t pointerId, Vec2 position);
    // Forgets every pointer without clicking anything (window focus lost, scene change).
    void CancelPointers();

    // Keyboard, for the focused text input; true when one took it.
    bool TypeText(std::string_view utf8);
    bool KeyBackspace();
    bool KeyEnter();
    TextInput* FocusedInput() const { return focused_.Get(); }

    // The press filter for the world: a press here would be taken by the UI.
    bool IsOverWidget(Vec2 position);
    // The interactable widget a press here would reach, or null (a panel over it takes the press).
    UiSelectable* WidgetAt(Vec2 position);

    // Every laid-out UiRect in draw order (parents before children, siblings in order, canvases by
    // sort order); the open drop-down's list goes on top of all of it.
    const std::vector<UiRect*>& DrawList();
    Dropdown* OpenDropdown() const { return openDropdown_.Get(); }

    void UpdateLayout();
    void MarkLayoutDirty() { layoutDirty_ = true; }
    void MarkStructureDirty() { structureDirty_ = true; }

    void LateFrame(float delta) override;
    void SceneUnloaded() override;

    // Called by the UI components themselves.
    void AddCanvas(UiCanvas& canvas);
    void RemoveCanvas(UiCanvas& canvas);
    void ReleasePointersOf(const UiSelectable& widget);
    void SetOpenDropdown(Dropdown& dropdown);
    void ClearOpenDropdown(const Dropdown& dropdown);
    void SetFocus(TextInput& input);
    void ClearFocus(const TextInput& input);

private:
    struct Pointer {
        bool down = false;
        std::int64_t id = 0;
        Ref<UiSelectable> captured;
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool handedOver = false;
    };

    void RebuildStructure();
    void Visit(SceneObject& object, UiRect* parent, UiSelectable* owner, UiCanvas& canvas);
    void Layout();
    // The topmost hit UiRect, or null.
    UiRect* HitTest(Vec2 position);
    UiSelectable* ScrollingAncestor(const UiSelectable& widget) const;
    Pointer* FindPointer(std::int64_t id);
    Pointer& AcquirePointer(std::int64_t id);
    void EndFocusUnless(const UiSelectable* pressed);

    Vec2 screenSize_;
    PixelRect safeInsets_;  // min holds the left and bottom insets, max the right and top ones
    std::vector<UiCanvas*> canvases_;
    std::vector<UiCanvas*> roots_;
    std::vector<UiRect*> nodes_;
    std::array<Pointer, kMaxPointers> pointers_;
    Ref<Dropdown> openDropdown_;
    Ref<TextInput> focused_;
    bool structureDirty_ = true;
    bool layoutDirty_ = true;
};

} // namespace zv
