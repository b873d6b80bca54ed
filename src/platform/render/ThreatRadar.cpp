/*
 * Holds a short list of world positions and answers where each lies from the viewer, by bearing
 * and by ground distance. The list is kept until ClearContacts, so it has to be cleared before a
 * new round of AddContact.
 */
#include "platform/render/ThreatRadar.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/LiveList.h"

#include <cmath>

namespace zv {

const std::vector<ThreatRadar*>& ThreatRadar::Live() { return LiveList<ThreatRadar>::Items(); }

void ThreatRadar::OnEnable() { LiveList<ThreatRadar>::Add(*this); }

void ThreatRadar::OnDisable() { LiveList<ThreatRadar>::Remove(*this); }

void ThreatRadar::AddContact(const Vec3& position)
{
    if (count_ < kMaxContacts) {
        contacts_[static_cast<std::size_t>(count_++)] = position;
    }
}

// The index must be below ContactCount; ContactAt does not check it.
float ThreatRadar::BearingOf(int index) const
{
    const Transform* eye = Eye();
    return eye != nullptr ? DamageDirection::BearingOf(*eye, ContactAt(index)) : 0.0f;
}

float ThreatRadar::DistanceOf(int index) const
{
    const Transform* eye = Eye();
    if (eye == nullptr) {
        return 0.0f;
    }
    const Vec3 to = ContactAt(index) - eye->Position();
    // Height is left out, so a contact straight overhead is at distance 0.
    return std::sqrt(to.x * to.x + to.z * to.z);
}

const Transform* ThreatRadar::Eye() const
{
    if (viewer != nullptr) {
        return viewer;
    }
    const Camera* camera = Camera::Main();
    return camera != nullptr ? &camera->transform() : nullptr;
}

} // namespace zv
