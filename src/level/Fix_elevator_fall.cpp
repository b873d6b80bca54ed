/*
 * Reparents an object tagged Player to this component's transform on entry, so the platform's
 * motion carries it, and on exit moves it to the scene root, not back under an earlier parent.
 */
#include "level/Fix_elevator_fall.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace zv {

void Fix_elevator_fall::OnTriggerEnter(Collider& other)
{
    SceneObject& rider = other.object();
    if (rider.tag != "Player") {
        return;
    }
    inElevator = true;
    Player = &rider;
    rider.transform().SetParent(&transform(), true);
}

void Fix_elevator_fall::OnTriggerExit(Collider& other)
{
    SceneObject& rider = other.object();
    if (rider.tag != "Player") {
        return;
    }
    Player = nullptr;
    inElevator = false;
    rider.transform().SetParent(nullptr, true);
}

} // namespace zv
