/*
 * Swings door leaves about their hinges when the player taps one from close by. A tap runs
 * ActionDoor, which asks each linked leaf to move itself; the leaf finds its own record in
 * UseDoors and starts an opening or closing routine. door_in_use is held from that start until the
 * routine reaches its angle, so taps in between change nothing.
 */
#include "level/Door.h"

#include "level/InteractionController.h"
#include "platform/core/Engine.h"

namespace zv {

namespace {

// The hinge angle as a signed value in (-180, 180], so that a closing step that passes 0 still
// reads as "below" rather than wrapping to 359 and turning for ever.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

} // namespace

float Door::HingeAngle(const SceneObject& pivot) { return pivot.transform().LocalRotation().EulerAngles().z; }

void Door::Turn(SceneObject& pivot, float degrees) const
{
    Transform& hinge = pivot.transform();
    // Multiplying on the right turns the hinge about its own z axis, the one HingeAngle reads.
    hinge.SetLocalRotation(hinge.LocalRotation() * Quat::AngleAxis(degrees, Vec3::Forward()));
}

void Door::OnPressEnd()
{
    const InteractionController* player = InteractionController::Instance;
    // The tap counts only when the player stands nearer than kTapReach to this door; without a
    // player it is ignored.
    if (player != nullptr && Vec3::Distance(player->playerPosition, transform().Position()) < kTapReach) {
        ActionDoor();
    }
}

void Door::ActionDoor()
{
    for (const DoorGet& record : UseDoors) {
        if (record.Door != nullptr) {
            if (Door* leaf = record.Door->GetComponent<Door>()) {
                leaf->MoveMyDoor();
            }
        }
    }
}

void Door::MoveMyDoor()
{
    for (DoorGet& record : UseDoors) {
        // A leaf moves only through the record that names its own object, so it must be listed in
        // its own UseDoors.
        if (record.Door != &object()) {
            continue;
        }
        if (!record.isDoorOpen && !door_in_use) {
            door_in_use = true;
            // Flipped as the movement starts, not when it ends; door_in_use covers the time
            // between.
            record.isDoorOpen = true;
            DoorStartUsing = StartRoutine(OpenDoor(record.OpenValue, record.Door, record.RotationOrigin));
        } else if (record.isDoorOpen && !door_in_use) {
            door_in_use = true;
            record.isDoorOpen = false;
            DoorStartUsing =
                StartRoutine(CloseDoor(record.CloseValue, record.Door, record.OpenValue, record.RotationOrigin));
        }
    }
}

Routine Door::OpenDoor(int Angle, SceneObject* /*currentDoor*/, SceneObject* RotationOri)
{
    // A door that opens the negative way turns negatively and stops once past its angle.
    const float direction = Angle < 0 ? -1.0f : 1.0f;
    co_await WaitSeconds{0.01f};
    for (;;) {
        Turn(*RotationOri, direction * kDegreesPerSecond * engine().clock.deltaTime);
        const float angle = HingeAngle(*RotationOri);
        // A negative angle needs the signed reading: with a target of -88, a hinge at 271 reads as
        // -89 and has passed it.
        const bool past = Angle < 0 ? Signed(angle) < static_cast<float>(Angle) : angle > static_cast<float>(Angle);
        if (past) {
            door_in_use = false;
            StopRoutine(DoorStartUsing);
        }
        co_await WaitSeconds{0.01f};
    }
}

Routine Door::CloseDoor(int Angle, SceneObject* /*currentDoor*/, int OpenValue, SceneObject* RotationOri)
{
    co_await WaitSeconds{0.008f};
    for (;;) {
        bool closed = false;
        if (OpenValue == 88) {
            Turn(*RotationOri, -kDegreesPerSecond * engine().clock.deltaTime);
            // Stops within two degrees of the closed angle: with Angle 0, a hinge at 1.5 counts as
            // closed.
            closed = Signed(HingeAngle(*RotationOri)) < static_cast<float>(Angle) + 2.0f;
        } else if (OpenValue == -88) {
            Turn(*RotationOri, kDegreesPerSecond * engine().clock.deltaTime);
            closed = Signed(HingeAngle(*RotationOri)) > -2.0f;
        }
        if (closed) {
            door_in_use = false;
            const Vec3 euler = RotationOri->transform().LocalRotation().EulerAngles();
            // Sets the exact closed angle, so the remainder or overshoot of the last step does not
            // build up over many uses.
            RotationOri->transform().SetLocalRotation(Quat::Euler(euler.x, euler.y, static_cast<float>(Angle)));
            StopRoutine(DoorStartUsing);
        }
        co_await WaitSeconds{0.008f};
    }
}

} // namespace zv
