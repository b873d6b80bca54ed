/*
 * Looks up the UiSystem once at creation, then marks its structure dirty on every enable and
 * disable. Without a UiSystem it logs an error, and the null checks turn those notices into
 * no-ops.
 */
#include "platform/ui/UiComponent.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace zv {

void UiComponent::OnCreate()
{
    ui_ = engine().FindSystem<UiSystem>();
    if (ui_ == nullptr) {
        Log::Error("UI component on object '" + object().name +
                   "': the engine has no UiSystem; add it before building the scene, or the widget is never laid out or hit");
    }
}

void UiComponent::OnEnable()
{
    if (ui_ != nullptr) {
        ui_->MarkStructureDirty();
    }
}

void UiComponent::OnDisable()
{
    if (ui_ != nullptr) {
        ui_->MarkStructureDirty();
    }
}

} // namespace zv
