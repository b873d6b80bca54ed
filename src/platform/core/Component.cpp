/*
 * Forwards a component's calls to its object and engine, so none of them works while object_ is
 * still null.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace zv {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    engine().RefreshLiveState(*this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // The component is passed as the owner, so that finishing it can stop the routine.
    Engine& e = engine();
    return e.routines().Start(this, std::move(routine), e.clock.time);
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

} // namespace zv
