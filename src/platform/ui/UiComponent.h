#pragma once

#include "platform/core/Component.h"

namespace zv {

class UiSystem;

// Base of every UI component: finds the engine's UiSystem once and tells it when the set of live
// UI components changes, so that the draw list and layout are rebuilt only then.
class UiComponent : public Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    UiSystem* ui() const { return ui_; }

protected:
    UiSystem* ui_ = nullptr;
};

} // namespace zv
