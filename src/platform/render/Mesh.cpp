/*
 * Builds the basic shapes as indexed triangles, and joins, checks and measures meshes. The flat
 * shapes go through AddQuad, which picks the winding from the normal; the round ones turn a
 * profile with AddLathe, and Cylinder closes its ends with AddDisc. These helpers append vertices
 * and indices but leave `bounds` alone, so the public builders end with RecalculateBounds. Code
 * that edits `positions` directly has to call it too.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
}

void Mesh::RecalculateBounds()
{
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds = {positions.front(), positions.front()};
    for (const Vec3& p : positions) {
        bounds.Encapsulate(p);
    }
}

std::string Mesh::Problem() const
{
    // The three arrays are read by the same index, so unequal lengths would leave some vertices
    // without a normal or uv.
    if (normals.size() != positions.size() || uvs.size() != positions.size()) {
        return "normals and uvs must have one entry per position (" + std::to_string(positions.size()) +
               " positions, " + std::to_string(normals.size()) + " normals, " + std::to_string(uvs.size()) + " uvs)";
    }
    if (indices.size() % 3 != 0) {
        return "indices must come in threes, found " + std::to_string(indices.size());
    }
    for (const std::uint32_t index : indices) {
        if (index >= positions.size()) {
            return "index " + std::to_string(index) + " is past the last of " + std::to_string(positions.size()) +
                   " vertices";
        }
    }
    return {};
}

std::uint32_t Mesh::AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv)
{
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::Append(const Mesh& other, const Vec3& offset, const Quat& rotation, const Vec3& scale)
{
    // Taken before any vertex is added: the other mesh's index 0 becomes this one's first new
    // vertex.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const auto safeInverse = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f; };
    // Normals scale by the inverse so that they stay perpendicular to a stretched surface: under
    // scale (2, 1, 1) a slope's normal (1, 1, 0) turns to (0.5, 1, 0) before it is normalised. A
    // zero scale gives 0 here rather than a division by zero.
    const Vec3 inverseScale{safeInverse(scale.x), safeInverse(scale.y), safeInverse(scale.z)};
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(offset + rotation * other.positions[i].Scaled(scale));
        normals.push_back((rotation * other.normals[i].Scaled(inverseScale)).Normalized());
        uvs.push_back(other.uvs[i]);
    }
    // One or three negative factors mirror the mesh and turn its triangles inside out, so two
    // indices of each are swapped. Two negative factors amount to a half turn and need no swap.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
    RecalculateBounds();
}

void Mesh::AddQuad(const Vec3 (&c)[4], const Vec3& normal)
{
    static constexpr Vec2 kCornerUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        // Each quad gets four vertices of its own, so that faces meeting at an edge keep separate
        // normals and the edge stays sharp.
        v[i] = AddVertex(c[i], normal, kCornerUv[i]);
    }
    // The first three corners tell which way the given order faces; if that is against `normal`,
    // the flipped order is used. Callers may therefore list corners either way round, but must
    // follow the outline, as both orders split the quad along corners 0 and 2.
    const bool outward = (c[1] - c[0]).Cross(c[2] - c[0]).Dot(normal) > 0.0f;
    const std::uint32_t order[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    const std::uint32_t flipped[6] = {v[0], v[2], v[1], v[0], v[3], v[2]};
    indices.insert(indices.end(), outward ? order : flipped, (outward ? order : flipped) + 6);
}

// Lays one row of vertices for each profile point and joins neighbouring rows with two triangles
// per segment. It needs at least two points and one segment, since both rows − 1 and `segments`
// are divisors. Two points and 16 segments give 34 vertices and 32 triangles.
void Mesh::AddLathe(const std::vector<ProfilePoint>& profile, int segments)
{
    const auto rows = static_cast<std::uint32_t>(profile.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for its uvs
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (std::uint32_t row = 0; row < rows; ++row) {
        const ProfilePoint& p = profile[row];
        for (std::uint32_t column = 0; column < columns; ++column) {
            const float angle = kTau * static_cast<float>(column) / static_cast<float>(segments);
            const float cx = std::cos(angle);
            const float sz = std::sin(angle);
            AddVertex({p.radius * cx, p.y, p.radius * sz}, Vec3{p.normalRadial * cx, p.normalY, p.normalRadial * sz}.Normalized(),
                      {static_cast<float>(column) / static_cast<float>(segments),
                       1.0f - static_cast<float>(row) / static_cast<float>(rows - 1)});
        }
    }
    // Going down the profile and round towards +z from +x, (a, b, c) and (b, d, c) face outward.
    for (std::uint32_t row = 0; row + 1 < rows; ++row) {
        for (std::uint32_t column = 0; column < static_cast<std::uint32_t>(segments); ++column) {
            // With 16 segments a row has 17 columns, so `c` lies 17 vertices after `a`, directly
            // below it. Where a row's radius is 0, as at a sphere's top, `a` and `b` coincide and
            // one of the two triangles has no area.
            const std::uint32_t a = base + row * columns + column;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns;
            const std::uint32_t d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    }
}

void Mesh::AddDisc(float radius, float y, bool facingUp, int segments)
{
    const Vec3 normal = facingUp ? Vec3::Up() : -Vec3::Up();
    const std::uint32_t centre = AddVertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
    // The rim's first point is repeated at the end, so the last triangle can use rim + 1 without
    // wrapping round.
    for (int i = 0; i <= segments; ++i) {
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex({radius * std::cos(angle), y, radius * std::sin(angle)}, normal,
                  {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t rim = first + i;
        if (facingUp) {
            // The rim runs from +x towards +z, which seen as a cross product points down, so the
            // upper face takes its rim points in reverse.
            indices.insert(indices.end(), {centre, rim + 1, rim});
        } else {
            indices.insert(indices.end(), {centre, rim, rim + 1});
        }
    }
}

Mesh Mesh::Box(const Vec3& size)
{
    Mesh mesh;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    const float extents[3] = {h.x, h.y, h.z};
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the axes in cyclic order makes u × v point along +axis. The negative side comes
        // out reversed, and AddQuad flips it.
        const Vec3& u = axes[(axis + 1) % 3];
        const Vec3& v = axes[(axis + 2) % 3];
        const Vec3 uh = u * extents[(axis + 1) % 3];
        const Vec3 vh = v * extents[(axis + 2) % 3];
        for (const float side : {1.0f, -1.0f}) {
            const Vec3 normal = axes[axis] * side;
            const Vec3 centre = normal * extents[axis];
            const Vec3 corners[4] = {centre - uh - vh, centre + uh - vh, centre + uh + vh, centre - uh + vh};
            mesh.AddQuad(corners, normal);
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::UnitBoxCell(const std::array<int, 3>& cells, const std::array<int, 3>& cell, const std::array<int, 3>& divisions)
{
    const auto at = [](const std::array<int, 3>& v, int axis) { return v[static_cast<std::size_t>(axis)]; };
    // Every cell works out a grid line from the same integers, so neighbours agree to the bit.
    const auto line = [&](int axis, int index) {
        return -0.5f + static_cast<float>(index) / static_cast<float>(at(cells, axis) * std::max(at(divisions, axis), 1));
    };
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        const int stepsU = std::max(at(divisions, u), 1);
        const int stepsV = std::max(at(divisions, v), 1);
        const int firstU = at(cell, u) * stepsU;
        const int firstV = at(cell, v) * stepsV;
        for (const float side : {1.0f, -1.0f}) {
            // Only cells at the grid's ends have an outer face: of 3 cells, cell 2 has the
            // positive one and cell 0 the negative. With a single cell both sides pass.
            const int boundary = side > 0.0f ? at(cells, axis) - 1 : 0;
            if (at(cell, axis) != boundary) {
                continue;
            }
            const auto vec = [&](float along, float onU, float onV) {
                std::array<float, 3> p{};
                p[static_cast<std::size_t>(axis)] = along;
                p[static_cast<std::size_t>(u)] = onU;
                p[static_cast<std::size_t>(v)] = onV;
                return Vec3{p[0], p[1], p[2]};
            };
            const auto corner = [&](int iu, int iv) { return vec(0.5f * side, line(u, iu), line(v, iv)); };
            const Vec3 normal = vec(side, 0.0f, 0.0f);
            for (int iu = firstU; iu < firstU + stepsU; ++iu) {
                for (int iv = firstV; iv < firstV + stepsV; ++iv) {
                    const Vec3 corners[4] = {corner(iu, iv), corner(iu + 1, iv), corner(iu + 1, iv + 1), corner(iu, iv + 1)};
                    mesh.AddQuad(corners, normal);
                }
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Sphere(float radius, int segments, int rings)
{
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
        // The angle runs from 0 at the top to π at the bottom, the order AddLathe needs, and its
        // sine and cosine are already the unit normal.
        profile.push_back({radius * std::sin(theta), radius * std::cos(theta), std::sin(theta), std::cos(theta)});
    }
    Mesh mesh;
    mesh.AddLathe(profile, segments);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int capRings)
{
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Height 2 and radius 0.5 leave 0.5 on either side of the middle. A height below twice the
    // radius gives 0, so the shape becomes a full sphere, taller than asked.
    const float halfStraight = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    const float quarter = std::numbers::pi_v<float> * 0.5f;
    for (int i = 0; i <= capRings; ++i) {
        const float theta = quarter * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({radius * std::sin(theta), halfStraight + radius * std::cos(theta), std::sin(theta), std::cos(theta)});
    }
    // This starts at the angle where the upper cap ended, so the equator appears twice, once at
    // each end of the straight part; the band between those two rows is the side wall.
    for (int i = 0; i <= capRings; ++i) {
        const float theta = quarter + quarter * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({radius * std::sin(theta), -halfStraight + radius * std::cos(theta), std::sin(theta), std::cos(theta)});
    }
    Mesh mesh;
    mesh.AddLathe(profile, segments);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Cylinder(float radius, float height, int segments)
{
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Mesh mesh;
    // The wall's normals are horizontal and the discs bring their own vertices, which keeps the
    // rims sharp in the lighting.
    mesh.AddLathe({{radius, h, 1.0f, 0.0f}, {radius, -h, 1.0f, 0.0f}}, segments);
    mesh.AddDisc(radius, h, true, segments);
    mesh.AddDisc(radius, -h, false, segments);
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Plane(const Vec2& size)
{
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    Mesh mesh;
    // The y of `size` runs along z here. This order faces down, so AddQuad flips the winding to
    // match the upward normal.
    const Vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    mesh.AddQuad(corners, Vec3::Up());
    mesh.RecalculateBounds();
    return mesh;
}

Mesh Mesh::Quad(const Vec2& size)
{
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    Mesh mesh;
    const Vec3 corners[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    // The corners run anticlockwise from the lower left, as a viewer looking along +z sees them,
    // so u grows to the right and v upwards.
    mesh.AddQuad(corners, -Vec3::Forward());
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace zv
