/*
 * Advances an angle by frame time, wrapped with fmod below 360 degrees, and writes it as the
 * object's whole local rotation.
 */
#include "content/viewer/Turntable.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <cmath>

namespace zv {

void Turntable::OnStart() { Apply(); }

void Turntable::OnFrame()
{
    if (!paused) {
        angle = std::fmod(angle + degreesPerSecond * engine().clock.deltaTime, 360.0f);
        Apply();
    }
}

void Turntable::Apply() { transform().SetLocalRotation(Quat::AngleAxis(angle, Vec3::Up())); }

} // namespace zv
