#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

#include <array>
#include <vector>

namespace zv {

class Transform;

// Arcs at the screen's edge that point to where the latest blows came from. Each arc keeps the
// place the blow came from and turns with the viewer's yaw every frame, so it keeps pointing
// there; it fades from 1 to 0 over `duration` game seconds on the frame callback. The arcs are a
// fixed pool: a blow while every arc shows takes the place of the oldest.
class DamageDirection : public Component {
public:
    static constexpr int kArcCount = 4;

    struct Arc {
        float bearing = 0.0f;  // degrees clockwise from straight ahead, in (-180, 180]
        float alpha = 0.0f;    // 0: not showing
    };

    Transform* viewer = nullptr;  // whose yaw bearings are measured from; the main camera when unset
    float duration = 1.0f;

    void RecordBlow(const Vec3& from);
    const std::array<Arc, kArcCount>& Arcs() const { return arcs_; }

    // The bearing of `point` from `eye`, on the ground plane: 0 ahead, 90 to the right, 180 behind,
    // -90 to the left. Pitch does not change it.
    static float BearingOf(const Transform& eye, const Vec3& point);

    // Moves the arcs on by `delta` game seconds; the frame callback calls it.
    void Advance(float delta);

    // Enabled indicators on active objects, for the renderer and for whoever lands a blow.
    static const std::vector<DamageDirection*>& Live();

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    struct Blow {
        Vec3 from;
        float age = 0.0f;
    };

    const Transform* Eye() const;
    void Aim(std::size_t index);

    std::array<Blow, kArcCount> blows_{};
    std::array<Arc, kArcCount> arcs_{};
};

} // namespace zv
