#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

#include <array>
#include <vector>

namespace zv {

class Transform;

// A compass strip on the HUD that marks where the threats it is told of stand: the middle of the
// strip is straight ahead, its ends straight behind. Whoever knows the threats lists their places
// every frame; the bearings follow the viewer's yaw when drawn. The contacts are a fixed pool, so
// listing them allocates nothing. It draws inside the UI rect of its own object.
class ThreatRadar : public Component {
public:
    static constexpr int kMaxContacts = 16;

    Transform* viewer = nullptr;  // whose yaw bearings are measured from; the main camera when unset

    void ClearContacts() { count_ = 0; }
    // Beyond kMaxContacts the rest are left out.
    void AddContact(const Vec3& position);
    int ContactCount() const { return count_; }
    const Vec3& ContactAt(int index) const { return contacts_[static_cast<std::size_t>(index)]; }
    // Degrees clockwise from straight ahead, in (-180, 180]; 0 without a viewer or camera.
    float BearingOf(int index) const;
    // Along the ground from the viewer.
    float DistanceOf(int index) const;

    static const std::vector<ThreatRadar*>& Live();

    void OnEnable() override;
    void OnDisable() override;

private:
    const Transform* Eye() const;

    std::array<Vec3, kMaxContacts> contacts_{};
    int count_ = 0;
};

} // namespace zv
