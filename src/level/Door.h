#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace zv {

class SceneObject;

// Swings door leaves about their hinges. One component may work several leaves (a double door);
// while one of its leaves moves, further actions are ignored.
class Door : public Component {
public:
    struct DoorGet {
        SceneObject* Door = nullptr;
        int CloseValue = 0;
        int OpenValue = 88;
        bool isDoorOpen = false;
        SceneObject* RotationOrigin = nullptr;
    };

    static constexpr float kDegreesPerSecond = 95.0f;
    static constexpr float kTapReach = 3.0f;

    std::vector<DoorGet> UseDoors;
    bool door_in_use = false;
    RoutineHandle DoorStartUsing;

    void ActionDoor();
    void MoveMyDoor();
    Routine OpenDoor(int Angle, SceneObject* currentDoor, SceneObject* RotationOri);
    Routine CloseDoor(int Angle, SceneObject* currentDoor, int OpenValue, SceneObject* RotationOri);

    // A tap: a press and release on this leaf's collider.
    void OnPressEnd() override;

    // The hinge's local angle about z in [0, 360).
    static float HingeAngle(const SceneObject& pivot);

private:
    void Turn(SceneObject& pivot, float degrees) const;
};

} // namespace zv
