/*
 * Holds an on/off state that clicks and code both change through Set, which updates the checkmark,
 * then the group, then the listeners. Group membership is kept on both sides, so SetGroup and
 * OnDestroy must take the toggle out of its old group.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Image.h"
#include "platform/ui/ToggleGroup.h"

namespace zv {

void Toggle::OnEnable()
{
    UiSelectable::OnEnable();
    ShowCheckmark();
}

void Toggle::OnDestroy()
{
    // The group holds raw pointers, so a destroyed toggle must leave its list.
    if (ToggleGroup* group = group_.Get()) {
        group->Remove(*this);
    }
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = group_.Get()) {
        old->Remove(*this);
    }
    group_ = Ref<ToggleGroup>(group);
    if (group != nullptr) {
        group->Add(*this);
        // A toggle that is already on wins over the present members, which go off without
        // notifying.
        if (isOn_) {
            group->SwitchOthersOff(*this, false);
        }
    }
}

void Toggle::PointerUp(Vec2 /*position*/, bool overSelf)
{
    if (!overSelf || !interactable) {
        return;
    }
    const ToggleGroup* group = group_.Get();
    if (isOn_ && group != nullptr && !group->allowSwitchOff) {
        return;
    }
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify)
{
    if (isOn_ == on) {
        return;
    }
    // Stored before the calls below, so others' listeners, which hear their "off" first, already
    // see this toggle on.
    isOn_ = on;
    ShowCheckmark();
    if (on) {
        if (ToggleGroup* group = group_.Get()) {
            group->SwitchOthersOff(*this, notify);
        }
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::ShowCheckmark() const
{
    if (Image* mark = checkmark.Get()) {
        mark->SetEnabled(isOn_);
    }
}

} // namespace zv
