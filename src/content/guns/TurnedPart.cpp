/*
 * Turns a profile of (z, radius) points into a mesh by sweeping each step between neighbouring
 * points around the z axis. Tube only writes such a profile and hands it to Make. The order of the
 * points decides which way the surface faces, so a profile traced backwards comes out with its
 * normals reversed.
 */
#include "content/guns/TurnedPart.h"

#include "content/guns/FaceWriter.h"
#include "platform/render/Mesh.h"

#include <cmath>
#include <numbers>

namespace zv {

Mesh TurnedPart::Make(const std::vector<Vec2>& profile, int segments)
{
    Mesh mesh;
    FaceWriter faces(mesh);
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2& a = profile[i];
        const Vec2& b = profile[i + 1];
        // Tracing outward from the axis faces back, along the outside faces out, inward faces front.
        const Vec2 step = (b - a).Normalized();
        // The normal is the step turned by a quarter: a chamfer rising at 45 degrees, step (0.71,
        // 0.71), gets z -0.71 and radial 0.71, so it faces back and outward.
        const float normalZ = -step.y;
        const float normalRadial = step.x;
        for (int s = 0; s < segments; ++s) {
            const float angle0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float angle1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
            const Vec2 round0{std::cos(angle0), std::sin(angle0)};
            const Vec2 round1{std::cos(angle1), std::sin(angle1)};
            const auto point = [](const Vec2& p, const Vec2& round) {
                return Vec3{p.y * round.x, p.y * round.y, p.x};
            };
            const Vec3 n0{normalRadial * round0.x, normalRadial * round0.y, normalZ};
            const Vec3 n1{normalRadial * round1.x, normalRadial * round1.y, normalZ};
            // At radius 0 both corners on the axis fall on one point, so a triangle replaces the
            // quad that would collapse there.
            if (a.y <= 0.0f || b.y <= 0.0f) {
                const Vec2& rim = a.y > b.y ? a : b;
                const Vec2& hub = a.y > b.y ? b : a;
                faces.Triangle({point(hub, round0), point(rim, round0), point(rim, round1)}, {n0, n0, n1});
            } else {
                faces.Quad({point(a, round0), point(b, round0), point(b, round1), point(a, round1)}, {n0, n0, n1, n1});
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh TurnedPart::Tube(float radius, float boreRadius, float length, float boreDepth, float chamfer, int segments)
{
    // The chamfer may take at most 45% of the wall, so the outer edge never cuts into the bore.
    // With radii 0.0045 and 0.0036 the wall is 0.0009, and an asked chamfer of 0.0008 becomes
    // 0.000405.
    const float c = std::fmin(chamfer, (radius - boreRadius) * 0.45f);
    return Make({{0.0f, 0.0f},
                 {0.0f, radius - c},
                 {c, radius},
                 {length - c, radius},
                 {length, radius - c},
                 {length, boreRadius},
                 {length - boreDepth, boreRadius},
                 {length - boreDepth, 0.0f}},
                segments);
}

} // namespace zv
