/*
 * Turns touches into press callbacks on scene objects. BeginFrame casts a ray through each new
 * touch and stores the collider it hits under the touch's id, then looks that entry up when the
 * touch ends or is cancelled.
 */
#include "platform/runtime/PressDispatcher.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"

namespace zv {

Collider* PressDispatcher::ColliderUnder(Vec2 screenPoint) const
{
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return nullptr;
    }
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    return physics_.Raycast(ray.origin, ray.direction, kReach, hit) ? hit.collider : nullptr;
}

PressDispatcher::Press* PressDispatcher::Find(TouchId id)
{
    for (Press& press : presses_) {
        // A free slot holds id 0, so without the test of `used` it would match a real touch whose
        // id is 0.
        if (press.used && press.id == id) {
            return &press;
        }
    }
    return nullptr;
}

void PressDispatcher::BeginFrame(float /*unscaledDelta*/)
{
    for (int i = 0; i < input_.TouchCount(); ++i) {
        const Touch& touch = input_.GetTouch(i);
        if (touch.claimedByUi) {
            continue;
        }
        if (touch.phase == TouchPhase::Began) {
            Collider* pressed = ColliderUnder(touch.position);
            if (pressed == nullptr) {
                continue;
            }
            for (Press& slot : presses_) {
                if (!slot.used) {
                    slot = {touch.id, Ref<Collider>(pressed), true};
                    break;
                }
            }
            pressed->object().ForEachLiveComponent([](Component& c) { c.OnPressBegin(); });
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) {
            Press* press = Find(touch.id);
            if (press == nullptr) {
                continue;
            }
            // Read before the slot is cleared. A cancelled touch frees its slot too, but sends no
            // OnPressEnd.
            Collider* began = press->collider.Get();
            *press = {};
            // The null test is needed because ColliderUnder returns null over empty space, which
            // would equal a collider that is gone.
            if (touch.phase == TouchPhase::Ended && began != nullptr && ColliderUnder(touch.position) == began) {
                began->object().ForEachLiveComponent([](Component& c) { c.OnPressEnd(); });
            }
        }
    }
}

// A touch held across the unload then finds no entry, so its release sends no OnPressEnd.
void PressDispatcher::SceneUnloaded() { presses_ = {}; }

} // namespace zv
