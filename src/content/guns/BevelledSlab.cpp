/*
 * Turns a side outline into a closed plate mesh. Make finds each edge's outward normal, insets the
 * outline by the bevel, then writes two caps, the side walls and the sloping strips between them
 * through FaceWriter, which settles the winding. Box, Rectangle and RoundCorners prepare outlines;
 * Box passes its own straight to Make, while the other two return theirs to the caller.
 */
#include "content/guns/BevelledSlab.h"

#include "content/guns/FaceWriter.h"
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Compared with the dot product of two neighbouring edge normals. The 45 degree turns of Box's
// outline give 0.707, so its chamfers stay crisp.
constexpr float kSmoothCornerCosine = 0.82f;

// Shoelace sum: positive when the outline runs from +x towards +y, negative the other way round.
// EdgeNormals needs just the sign.
float SignedArea(const std::vector<Vec2>& outline)
{
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Outward normals of each edge i -> i + 1.
std::vector<Vec2> EdgeNormals(const std::vector<Vec2>& outline)
{
    // Flips the normals of an outline listed the other way, so callers may use either direction.
    // With a positive area, a bottom edge running along +x gets (0, -1), which points out of the
    // shape.
    const float turn = SignedArea(outline) >= 0.0f ? 1.0f : -1.0f;
    std::vector<Vec2> normals(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 along = (outline[(i + 1) % outline.size()] - outline[i]).Normalized();
        normals[i] = Vec2{along.y, -along.x} * turn;
    }
    return normals;
}

// The outline moved inward by `distance`, each corner along its mitre.
std::vector<Vec2> Inset(const std::vector<Vec2>& outline, const std::vector<Vec2>& normals, float distance)
{
    std::vector<Vec2> inset(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& before = normals[(i + outline.size() - 1) % outline.size()];
        const Vec2& after = normals[i];
        // Dividing by 1 + dot keeps the new corner `distance` away from both edges: at a square
        // corner the dot is 0 and the point moves by `distance` along each normal. The floor of
        // 0.3 stops a very sharp corner, whose sum nears zero, from being thrown far across the
        // shape.
        const float meet = std::max(1.0f + before.Dot(after), 0.3f);
        inset[i] = outline[i] - (before + after) * (distance / meet);
    }
    return inset;
}

// Vec2 x is the model's z, so the components swap places here and in Across; positions and normals
// must use the same mapping.
Vec3 At(const Vec2& p, float x) { return {x, p.y, p.x}; }
Vec3 Across(const Vec2& n, float x) { return {x, n.y, n.x}; }

// The normal a corner's vertex takes on the edge `edge`: the mean of both edges where the corner is
// gentle, the edge's own where it is sharp.
Vec2 CornerNormal(const std::vector<Vec2>& normals, std::size_t corner, std::size_t edge)
{
    // Edge i starts at corner i. If the corner is this edge's start, its neighbour is the edge
    // before; otherwise the corner is this edge's end and the neighbour starts there.
    const std::size_t other = corner == edge ? (corner + normals.size() - 1) % normals.size() : corner;
    if (normals[edge].Dot(normals[other]) < kSmoothCornerCosine) {
        return normals[edge];
    }
    return (normals[edge] + normals[other]).Normalized();
}

} // namespace

Mesh BevelledSlab::Make(const std::vector<Vec2>& outline, float width, float bevel)
{
    Mesh mesh;
    // Two points enclose nothing, so the caller gets an empty mesh.
    if (outline.size() < 3) {
        return mesh;
    }
    const std::vector<Vec2> normals = EdgeNormals(outline);
    const std::vector<Vec2> inner = Inset(outline, normals, bevel);
    const float face = width * 0.5f;
    // Half the width left to the flat side wall. The bevel must stay below half the width, or the
    // wall's two rims change places.
    const float wall = face - bevel;
    FaceWriter faces(mesh);

    // The caps use the inset outline, leaving room for the bevel strips. FaceWriter fans them from
    // one corner, which is why the outline has to be convex.
    for (const float side : {-1.0f, 1.0f}) {
        std::vector<Vec3> cap;
        cap.reserve(inner.size());
        for (const Vec2& p : inner) {
            cap.push_back(At(p, side * face));
        }
        faces.Polygon(cap, {side, 0.0f, 0.0f});
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const std::size_t j = (i + 1) % outline.size();
        const Vec2 ni = CornerNormal(normals, i, i);
        const Vec2 nj = CornerNormal(normals, j, i);
        faces.Quad({At(outline[i], -wall), At(outline[j], -wall), At(outline[j], wall), At(outline[i], wall)},
                   {Across(ni, 0.0f), Across(nj, 0.0f), Across(nj, 0.0f), Across(ni, 0.0f)});
        // Each strip climbs from the wall's rim to the cap's rim, going in by the bevel as it goes
        // out by the bevel. Adding a sideways part of 1 to a unit edge normal gives the matching
        // 45 degree slope; FaceWriter normalises it.
        for (const float side : {-1.0f, 1.0f}) {
            const Vec3 bi = Across(ni, side);
            const Vec3 bj = Across(nj, side);
            faces.Quad({At(outline[i], side * wall), At(outline[j], side * wall), At(inner[j], side * face),
                        At(inner[i], side * face)},
                       {bi, bj, bj, bi});
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh BevelledSlab::Box(float sizeX, float sizeY, float sizeZ, float bevel)
{
    // At most 0.45 of the smallest side, so opposite chamfers never meet: a box 0.004 thick asked
    // for 0.003 gets 0.0018.
    const float b = std::min({bevel, sizeX * 0.45f, sizeY * 0.45f, sizeZ * 0.45f});
    const float z = sizeZ * 0.5f;
    const float y = sizeY * 0.5f;
    // Cutting the four corners here chamfers the edges that run along x; Make's bevel then takes
    // the other eight.
    const std::vector<Vec2> chamfered = {{-z + b, -y}, {z - b, -y}, {z, -y + b}, {z, y - b},
                                         {z - b, y},   {-z + b, y}, {-z, y - b}, {-z, -y + b}};
    return Make(chamfered, sizeX, b);
}

std::vector<Vec2> BevelledSlab::Rectangle(float zMin, float zMax, float yMin, float yMax)
{
    return {{zMin, yMin}, {zMax, yMin}, {zMax, yMax}, {zMin, yMax}};
}

std::vector<Vec2> BevelledSlab::RoundCorners(const std::vector<Vec2>& outline, float radius, int steps)
{
    std::vector<Vec2> rounded;
    // Each corner becomes steps + 1 points, so four corners at 3 steps give 16. `steps` must be at
    // least 1, since the curve parameter divides by it.
    rounded.reserve(outline.size() * static_cast<std::size_t>(steps + 1));
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& corner = outline[i];
        const Vec2 toBefore = outline[(i + n - 1) % n] - corner;
        const Vec2 toAfter = outline[(i + 1) % n] - corner;
        // Taking no more than 0.45 of either edge leaves a straight piece between the curves at
        // its two ends, however large the radius.
        const float reach = std::min({radius, toBefore.Length() * 0.45f, toAfter.Length() * 0.45f});
        const Vec2 from = corner + toBefore.Normalized() * reach;
        const Vec2 to = corner + toAfter.Normalized() * reach;
        for (int s = 0; s <= steps; ++s) {
            // A quadratic curve with the corner as its control point: tangent to both edges.
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float u = 1.0f - t;
            rounded.push_back(from * (u * u) + corner * (2.0f * u * t) + to * (t * t));
        }
    }
    return rounded;
}

} // namespace zv
