/*
 * Filters by exclusion: whatever is not a mesh renderer, animator or light is disabled, so a new
 * component type is switched off unless it is listed here.
 */
#include "content/viewer/ModelHold.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

namespace zv {

namespace {

bool DrawsOrPoses(const Component& component)
{
    // dynamic_cast accepts derived classes too, so specialised renderers or lights stay on.
    return dynamic_cast<const MeshRenderer*>(&component) != nullptr ||
           dynamic_cast<const Animator*>(&component) != nullptr || dynamic_cast<const Light*>(&component) != nullptr;
}

} // namespace

void ModelHold::Apply(SceneObject& model)
{
    std::vector<Component*> components;
    model.GetComponentsInChildren(components, true);
    for (Component* component : components) {
        if (!DrawsOrPoses(*component)) {
            component->SetEnabled(false);
        }
    }
}

} // namespace zv
