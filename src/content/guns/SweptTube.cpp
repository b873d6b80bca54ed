/*
 * Builds a bent rod by setting an elliptical ring of points across the path at each path point,
 * joining neighbouring rings with quads and closing both ends with flat polygons. The rings must
 * all have the same number of points in the same order, because the quads pair them by index.
 */
#include "content/guns/SweptTube.h"

#include "content/guns/FaceWriter.h"
#include "platform/render/Mesh.h"

#include <cmath>
#include <numbers>

namespace zv {

namespace {

struct Ring {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
};

// The direction at an inner point runs from its neighbour before to its neighbour after, so a
// corner gets a ring along its mitre: for (0,0), (1,0), (1,1) the middle tangent is (1,1)
// normalised. An end point uses its only neighbour.
Vec2 TangentAt(const std::vector<Vec2>& path, std::size_t i)
{
    const Vec2& before = path[i == 0 ? 0 : i - 1];
    const Vec2& after = path[i + 1 < path.size() ? i + 1 : i];
    return (after - before).Normalized();
}

Ring RingAt(const std::vector<Vec2>& path, std::size_t i, float halfWidth, float halfDepth, int sides)
{
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    const Vec2 tangent = TangentAt(path, i);
    const Vec3 across{1.0f, 0.0f, 0.0f};
    // The tangent is (0, y, x) in model space, and its dot product with this vector is zero, so
    // the ring stands square to the path.
    const Vec3 inPlane{0.0f, tangent.x, -tangent.y};
    const Vec3 centre{0.0f, path[i].y, path[i].x};
    Ring ring;
    for (int s = 0; s < sides; ++s) {
        const float angle = kTau * static_cast<float>(s) / static_cast<float>(sides);
        const float c = std::cos(angle);
        const float d = std::sin(angle);
        ring.points.push_back(centre + across * (c * halfWidth) + inPlane * (d * halfDepth));
        // An ellipse's normal divides by the half sizes where its point multiplies, so neither may
        // be zero. With half sizes 2 and 1 at 45 degrees the point leans along x, but the normal
        // is about (0.45, 0.89).
        ring.normals.push_back((across * (c / halfWidth) + inPlane * (d / halfDepth)).Normalized());
    }
    return ring;
}

} // namespace

Mesh SweptTube::Make(const std::vector<Vec2>& path, float halfWidth, float halfDepth, int sides)
{
    Mesh mesh;
    if (path.size() < 2) {
        return mesh;
    }
    FaceWriter faces(mesh);
    std::vector<Ring> rings;
    rings.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        rings.push_back(RingAt(path, i, halfWidth, halfDepth, sides));
    }
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring& a = rings[i];
        const Ring& b = rings[i + 1];
        for (int s = 0; s < sides; ++s) {
            // Wrapping to point 0 closes the ring after the last side.
            const int t = (s + 1) % sides;
            faces.Quad({a.points[s], b.points[s], b.points[t], a.points[t]},
                       {a.normals[s], b.normals[s], b.normals[t], a.normals[t]});
        }
    }
    const Vec2 startTangent = TangentAt(path, 0);
    const Vec2 endTangent = TangentAt(path, path.size() - 1);
    // The caps face outward: the first against the path's direction, the last along it.
    faces.Polygon(rings.front().points, {0.0f, -startTangent.y, -startTangent.x});
    faces.Polygon(rings.back().points, {0.0f, endTangent.y, endTangent.x});
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace zv
