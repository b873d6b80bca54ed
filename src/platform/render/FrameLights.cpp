/*
 * Turns the scene's lights into flat arrays for the shaders and tells which lamps reach a given
 * surface. Gather must run first each frame: it clears the last result, sums the ambient light,
 * takes one sun, ranks the point and spot lamps by nearness and gives the best of them slots.
 * Reaching then tests bounds against those slots alone, without going back to the lights. A lamp's
 * slot number is its index in every array, four floats a lamp, or three for colour.
 */
#include "platform/render/FrameLights.h"

#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {
namespace {

static_assert(FrameLights::kLampSlots <= 16, "a lamp's slot must fit in four bits");
static_assert(FrameLights::kMaxPointLights <= LampList::kSlotsPerWord, "a surface's vertex lamps must fit in one word");

// A point lamp has no cone: its edge lies below any cosine.
constexpr float kNoCone = -3.0f;

std::array<float, 3> ColourOf(const Light& light)
{
    // Alpha plays no part, and nothing is clamped: an intensity above 1 can take a channel past 1.
    const Rgba& c = light.colour;
    const float k = light.intensity;
    return {c.r * k, c.g * k, c.b * k};
}

// True when the sphere round `bounds` lies wholly outside a spot lamp's cone: a torch's range reaches
// far, but its beam only a part of what it reaches.
bool OutsideCone(const Vec3& apex, const Vec3& axis, float coneCosine, const Bounds& bounds)
{
    const Vec3 centre = (bounds.min + bounds.max) * 0.5f;
    const float radius = (bounds.max - centre).Length();
    const Vec3 toCentre = centre - apex;
    const float distance = toCentre.Length();
    // The apex is inside the sphere, so the cone must touch it. Returning here also keeps the
    // ratio below under 1 and avoids dividing by zero.
    if (distance <= radius) {
        return false;
    }
    // Outside when the angle from the axis exceeds the cone's half angle plus the sphere's.
    const float sinSphere = radius / distance;
    const float cosSphere = std::sqrt(1.0f - sinSphere * sinSphere);
    const float sinCone = std::sqrt(std::max(1.0f - coneCosine * coneCosine, 0.0f));
    // The cosine of the two angles' sum, without working out either. A half cone of 30 degrees and
    // a sphere of radius 1 at distance 2, also 30, give 0.75 - 0.25 = 0.5, so only a centre more
    // than 60 degrees off the axis is outside.
    const float cosWidened = coneCosine * cosSphere - sinCone * sinSphere;
    // Past 180 degrees the cosine rises again and the comparison would reject spheres the cone
    // does reach, so a sum that large counts as touching.
    const bool widenedPastHalfTurn = std::acos(coneCosine) + std::asin(sinSphere) >= std::numbers::pi_v<float>;
    return !widenedPastHalfTurn && toCentre.Dot(axis) < cosWidened * distance;
}

} // namespace

void FrameLights::Clear()
{
    ambient_ = {};
    sunDirection_ = {0.0f, -1.0f, 0.0f};
    sunColour_ = {};
    pointCount_ = 0;
    spotCount_ = 0;
    // Slot 0 is never given to a lamp: it stays black with a range of a millionth, so 0 can stand
    // for no lamp, as it does in beamSlot_.
    lampCount_ = 1;
    lampPosition_ = {0.0f, 0.0f, 0.0f, 1e6f};
    lampDirection_ = {};
    lampCone_ = {};
    lampColour_ = {};
    litPerPixel_ = {};
    beamSlot_ = 0;
    candidateCount_ = 0;
}

void FrameLights::Gather(std::span<Light* const> lights, const Vec3& eye)
{
    Clear();
    bool haveSun = false;
    for (const Light* light : lights) {
        switch (light->kind) {
        case LightKind::Ambient: {
            const std::array<float, 3> colour = ColourOf(*light);
            for (std::size_t i = 0; i < 3; ++i) {
                ambient_[i] += colour[i];
            }
            break;
        }
        case LightKind::Directional:
            // There is room for one sun: the first directional light in the list wins and later
            // ones are ignored.
            if (!haveSun) {
                const Vec3 d = light->transform().Forward();
                sunDirection_ = {d.x, d.y, d.z};
                sunColour_ = ColourOf(*light);
                haveSun = true;
            }
            break;
        case LightKind::Point:
        case LightKind::Spot:
            Consider(*light, eye);
            break;
        }
    }
    // Candidates come in order of score, so when a kind reaches its limit the lamps left out are
    // its lowest ranked. Each kind has its own limit, so many spots cannot crowd out the point
    // lamps.
    for (int i = 0; i < candidateCount_; ++i) {
        const Light& light = *candidates_[static_cast<std::size_t>(i)];
        const Vec3 p = light.transform().Position();
        if (light.kind == LightKind::Point && pointCount_ < kMaxPointLights) {
            ++pointCount_;
            Add(p, light.range, Vec3::Zero(), kNoCone, ColourOf(light));
        } else if (light.kind == LightKind::Spot && spotCount_ < kMaxSpotLights) {
            ++spotCount_;
            // spotAngle is the full angle, so dividing by 360 gives half of it in radians: 60
            // degrees becomes a half cone of 30, cosine 0.866. The clamp keeps the cosine below 1,
            // as Add divides by 1 - coneCosine.
            const float halfCone = std::clamp(light.spotAngle, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360.0f;
            Add(p, light.range, light.transform().Forward(), std::cos(halfCone), ColourOf(light));
        }
    }
}

// Nearest reach first: a lamp whose range ends far from the eye matters least.
void FrameLights::Consider(const Light& light, const Vec3& eye)
{
    // A lamp without range lights nothing, and Add would divide by it.
    if (candidateCount_ == kCandidateLights || light.range <= 0.0f) {
        return;
    }
    // The gap between the eye and the edge of the lamp's reach, negative inside it: a lamp 10 away
    // with range 8 scores 2 and goes before one 5 away with range 1, which scores 4.
    const float score = Vec3::Distance(light.transform().Position(), eye) - light.range;
    int at = candidateCount_++;
    // Insertion into a sorted array; the strict comparison keeps lamps of equal score in list
    // order.
    while (at > 0 && candidateScores_[static_cast<std::size_t>(at - 1)] > score) {
        candidates_[static_cast<std::size_t>(at)] = candidates_[static_cast<std::size_t>(at - 1)];
        candidateScores_[static_cast<std::size_t>(at)] = candidateScores_[static_cast<std::size_t>(at - 1)];
        --at;
    }
    candidates_[static_cast<std::size_t>(at)] = &light;
    candidateScores_[static_cast<std::size_t>(at)] = score;
}

void FrameLights::Add(const Vec3& position, float range, const Vec3& direction, float coneCosine,
                      const std::array<float, 3>& colour)
{
    // A cone's edge is sharp, and a lamp shorter than two grid steps fits between vertices.
    litPerPixel_[static_cast<std::size_t>(lampCount_)] =
        coneCosine > -1.0f || range < 2.0f * MeshRenderer::kVertexLightSpacing;
    // Lamps arrive best first, so the beam is the best ranked spot.
    if (coneCosine > -1.0f && beamSlot_ == 0) {
        beamSlot_ = lampCount_;
    }
    const auto n = static_cast<std::ptrdiff_t>(lampCount_++);
    // The fourth float is the inverse of the range; Reaching inverts it again.
    std::copy_n(std::array<float, 4>{position.x, position.y, position.z, 1.0f / range}.begin(), 4,
                lampPosition_.begin() + 4 * n);
    std::copy_n(std::array<float, 4>{direction.x, direction.y, direction.z, coneCosine}.begin(), 4,
                lampDirection_.begin() + 4 * n);
    // The shader takes the axis and the edge's start already divided by the edge's width.
    const float edgeScale = 1.0f / (kConeSoftEdge * (1.0f - coneCosine));
    const Vec3 scaledAxis = direction * edgeScale;
    std::copy_n(std::array<float, 4>{scaledAxis.x, scaledAxis.y, scaledAxis.z, coneCosine * edgeScale}.begin(), 4,
                lampCone_.begin() + 4 * n);
    std::copy_n(colour.begin(), 3, lampColour_.begin() + 3 * n);
}

LampList FrameLights::Reaching(const Bounds& bounds, bool vertexLit) const
{
    LampList lamps;
    // Starts past the empty slot 0.
    for (int i = 1; i < lampCount_; ++i) {
        const auto at = static_cast<std::size_t>(4 * i);
        const Vec3 centre{lampPosition_[at], lampPosition_[at + 1], lampPosition_[at + 2]};
        const float range = 1.0f / lampPosition_[at + 3];
        const Vec3 nearest = bounds.Nearest(centre);
        // Compared as squares to save a root; bounds that only touch the edge of the range are not
        // reached.
        if ((nearest - centre).Dot(nearest - centre) >= range * range) {
            continue;
        }
        const float coneCosine = lampDirection_[at + 3];
        const Vec3 axis{lampDirection_[at], lampDirection_[at + 1], lampDirection_[at + 2]};
        // Point lamps must skip the cone test: their cosine of -3 has no angle, and acos would
        // give NaN.
        if (coneCosine > -1.0f && OutsideCone(centre, axis, coneCosine, bounds)) {
            continue;
        }
        if (!vertexLit) {
            // For a surface lit per pixel the second word is only overflow from the first. For one
            // lit at its vertices the words differ in meaning: 0 holds vertex lamps, 1 per-pixel
            // lamps.
            lamps.Add(lamps.counts[0] < LampList::kSlotsPerWord ? 0 : 1, i);
        } else {
            // A full per-pixel word hands the rest to the vertices: at most two, as spots are few.
            const bool perPixel = litPerPixel_[static_cast<std::size_t>(i)] && lamps.counts[1] < LampList::kSlotsPerWord;
            lamps.Add(perPixel ? 1 : 0, i);
            // Set only when the beam itself went into the per-pixel word, as DrawList takes it off
            // that word's count to see whether other lamps need pixels too.
            lamps.beam = lamps.beam || (perPixel && i == beamSlot_);
        }
    }
    return lamps;
}

} // namespace zv
