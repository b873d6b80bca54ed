/*
 * Keeps a list of member toggles and switches off every other one when a member goes on. Toggle
 * maintains the list through Add and Remove.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

#include <algorithm>

namespace zv {

Toggle* ToggleGroup::FirstActiveOn() const
{
    for (Toggle* toggle : members_) {
        if (toggle->IsOn() && toggle->IsActiveAndEnabled()) {
            return toggle;
        }
    }
    return nullptr;
}

void ToggleGroup::Add(Toggle& toggle)
{
    // Adding a member twice leaves one entry, in its original place.
    if (std::find(members_.begin(), members_.end(), &toggle) == members_.end()) {
        members_.push_back(&toggle);
    }
}

void ToggleGroup::Remove(Toggle& toggle) { std::erase(members_, &toggle); }

void ToggleGroup::SwitchOthersOff(const Toggle& keep, bool notify)
{
    // By index: a listener may switch toggles in or out of the group.
    for (std::size_t i = 0; i < members_.size(); ++i) {
        Toggle* other = members_[i];
        // Toggle::Set calls the group only when going on, so switching a member off does not
        // itself lead back here.
        if (other == &keep || !other->IsOn()) {
            continue;
        }
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

} // namespace zv
