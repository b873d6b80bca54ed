#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSelectable.h"

namespace zv {

class Image;
class ToggleGroup;

// An on/off switch flipped by a click. `checkmark` (optional) is enabled exactly while it is on.
// Group membership holds while the toggle is inactive too, so a hidden settings page stays consistent.
class Toggle : public UiSelectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<Image> checkmark;

    void OnEnable() override;
    void OnDestroy() override;

    bool IsOn() const { return isOn_; }
    // Notifies the listeners when the state changes.
    void SetIsOn(bool on) { Set(on, true); }
    // Changes the state and the checkmark only; listeners hear nothing.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_.Get(); }

protected:
    void PointerUp(Vec2 position, bool overSelf) override;

private:
    void Set(bool on, bool notify);
    void ShowCheckmark() const;

    Ref<ToggleGroup> group_;
    bool isOn_ = false;
};

} // namespace zv
