#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Vec3.h"
#include "platform/render/LampList.h"

#include <array>
#include <span>

namespace zv {

class Light;

// The light of one frame: ambient, the sun, and the point and spot lamps nearest the eye in one list
// of slots. Slot 0 is a lamp that adds nothing, for the shader's loop to run once over where no lamp
// reaches. Gather reuses the same storage every frame.
class FrameLights {
public:
    static constexpr int kMaxPointLights = 8;
    static constexpr int kMaxSpotLights = 2;
    // Every lamp of a frame, and slot 0 that lights nothing.
    static constexpr int kLampSlots = 1 + kMaxPointLights + kMaxSpotLights;
    // Lamps weighed for the slots; those beyond are not looked at.
    static constexpr int kCandidateLights = 64;

    FrameLights() { Clear(); }

    // Sums the ambient lights, takes the first directional light as the sun, and fills the slots
    // with the point and spot lamps whose reach ends nearest `eye`, up to the limit of each kind.
    void Gather(std::span<Light* const> lights, const Vec3& eye);
    // The lamps whose range, and for a spot lamp whose cone, reaches `bounds`: each pixel then pays
    // only for the lamps that can light it, not for every lamp of the frame.
    LampList Reaching(const Bounds& bounds, bool vertexLit) const;

    const std::array<float, 3>& Ambient() const { return ambient_; }
    const std::array<float, 3>& SunDirection() const { return sunDirection_; }
    const std::array<float, 3>& SunColour() const { return sunColour_; }
    int PointCount() const { return pointCount_; }
    int SpotCount() const { return spotCount_; }
    // Slots in use, slot 0 included.
    int LampCount() const { return lampCount_; }
    // Per slot: xyz and 1 / range.
    const std::array<float, 4 * kLampSlots>& LampPositions() const { return lampPosition_; }
    // Per slot: the cone's axis and the cosine where its soft edge starts, both over the edge's width.
    const std::array<float, 4 * kLampSlots>& LampCones() const { return lampCone_; }
    const std::array<float, 3 * kLampSlots>& LampColours() const { return lampColour_; }
    // The first spot lamp's slot; slot 0, which lights nothing, when there is none.
    int BeamSlot() const { return beamSlot_; }

private:
    // The cone's soft edge runs from its cosine this share of the way to straight ahead.
    static constexpr float kConeSoftEdge = 0.35f;

    void Clear();
    void Add(const Vec3& position, float range, const Vec3& direction, float coneCosine,
             const std::array<float, 3>& colour);
    void Consider(const Light& light, const Vec3& eye);

    std::array<float, 3> ambient_{};
    std::array<float, 3> sunDirection_{};
    std::array<float, 3> sunColour_{};
    int pointCount_ = 0;
    int spotCount_ = 0;
    int lampCount_ = 1;
    std::array<float, 4 * kLampSlots> lampPosition_{};
    std::array<float, 4 * kLampSlots> lampDirection_{};
    std::array<float, 4 * kLampSlots> lampCone_{};
    std::array<float, 3 * kLampSlots> lampColour_{};
    // Lamps whose light changes too fast across a surface to be taken from its vertices.
    std::array<bool, kLampSlots> litPerPixel_{};
    int beamSlot_ = 0;

    std::array<const Light*, kCandidateLights> candidates_{};
    std::array<float, kCandidateLights> candidateScores_{};
    int candidateCount_ = 0;
};

} // namespace zv
