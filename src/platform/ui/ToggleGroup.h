#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace zv {

class Toggle;

// Radio behaviour: switching one member on switches the others off, in the same notification mode.
// Without allowSwitchOff a tap on the member that is on leaves it on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& Members() const { return members_; }
    Toggle* FirstActiveOn() const;

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    void SwitchOthersOff(const Toggle& keep, bool notify);

    std::vector<Toggle*> members_;
};

} // namespace zv
