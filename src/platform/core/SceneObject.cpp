/*
 * Keeps each object's effective active state cached: its own flag and its parent's state combined.
 * SetActive and reparenting share one refresh, which informs the engine about the object's
 * components before it goes down to the children.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

#include <atomic>

namespace zv {

namespace {
std::atomic<std::int32_t> g_nextObjectId{1};
} // namespace

SceneObject::SceneObject(Engine& engine, std::string name_)
    : name(std::move(name_)), engine_(engine), id_(g_nextObjectId.fetch_add(1)), transform_(*this)
{
}

SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    // Set before Register, so the engine receives a component that already knows its object.
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.Register(ref);
}

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::HierarchyChanged() { RefreshActiveInHierarchy(); }

void SceneObject::RefreshActiveInHierarchy()
{
    const Transform* parent = transform_.Parent();
    const bool now = activeSelf_ && (parent == nullptr || parent->object().activeInHierarchy_);
    // The walk can end here, since children depend only on this value and their own flags.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    // Indexing survives a list that grows during the loop.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        engine_.RefreshLiveState(*components_[i]);
    }
    for (std::size_t i = 0; i < transform_.Children().size(); ++i) {
        transform_.Children()[i]->object().RefreshActiveInHierarchy();
    }
}

} // namespace zv
