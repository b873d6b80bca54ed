/*
 * Turns a list of elliptical sections into one closed triangle mesh. Ring and Ovoid collect the
 * sections in path order; AddTo then lays a loop of vertices for each, joins neighbouring loops
 * with quads, closes both ends with a fan to a tip and smooths the normals last. New indices start
 * from the vertex count AddTo finds, so several lofts can share a mesh without disturbing one
 * another.
 */
#include "content/art/Loft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zv {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kTipReach = 0.6f;  // how far past an end ring its tip lies, in that ring's radii

// A fixed value in −1..1 for each vertex of a ring, so a frayed hem looks the same on every copy.
float Fray(std::size_t ring, int side)
{
    // Unsigned arithmetic wraps, so large products are well defined. The remainder runs 0..2000:
    // 500 becomes -0.5 and 2000 becomes 1.
    std::uint32_t h = static_cast<std::uint32_t>(ring) * 73856093u ^ static_cast<std::uint32_t>(side) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

void SmoothNormals(Mesh& mesh, std::size_t firstVertex)
{
    for (std::size_t v = firstVertex; v < mesh.positions.size(); ++v) {
        mesh.normals[v] = Vec3::Zero();
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i];
        const std::uint32_t b = mesh.indices[i + 1];
        const std::uint32_t c = mesh.indices[i + 2];
        // Checking one corner is enough, since a loft's triangles use its own vertices alone;
        // earlier shapes keep their normals.
        if (a < firstVertex) {
            continue;
        }
        // Unnormalised: larger faces weigh more.
        const Vec3 face = (mesh.positions[b] - mesh.positions[a]).Cross(mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += face;
        mesh.normals[b] += face;
        mesh.normals[c] += face;
    }
    for (std::size_t v = firstVertex; v < mesh.positions.size(); ++v) {
        mesh.normals[v] = mesh.normals[v].Normalized();
    }
}

} // namespace

Loft::Loft(int sides, const Vec3& across) : sides_(std::max(sides, 3)), across_(across.Normalized()) {}

Loft& Loft::Ring(const Vec3& centre, float width, float depth, float jag)
{
    rings_.push_back({centre, width, depth, jag});
    return *this;
}

Loft Loft::Ovoid(const Vec3& from, const Vec3& to, float width, float depth, int sides, int rings, float widest,
                 const Vec3& across)
{
    Loft loft(sides, across);
    const int count = std::max(rings, 2);
    for (int i = 0; i < count; ++i) {
        // Samples sit mid-step, so no ring shrinks to a point: four rings fall at 0.125, 0.375,
        // 0.625 and 0.875, and the tips close what is left.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Bends the profile so that its widest ring falls at `widest`.
        const float bent = t < widest ? 0.5f * t / widest : 0.5f + 0.5f * (t - widest) / (1.0f - widest);
        const float swell = std::sin(std::numbers::pi_v<float> * bent);
        loft.Ring(Vec3::Lerp(from, to, t), width * swell, depth * swell);
    }
    return loft;
}

Vec3 Loft::Direction(std::size_t ring) const
{
    // An inner ring faces along the line between its two neighbours, which mitres bends; an end
    // ring has one neighbour and uses itself as the other point. A zero direction gives way to up.
    const std::size_t before = ring == 0 ? 0 : ring - 1;
    const std::size_t after = std::min(ring + 1, rings_.size() - 1);
    const Vec3 along = (rings_[after].centre - rings_[before].centre).Normalized();
    return along.LengthSquared() > 0.0f ? along : Vec3::Up();
}

Mesh Loft::Build() const
{
    Mesh mesh;
    AddTo(mesh);
    return mesh;
}

void Loft::AddTo(Mesh& mesh) const
{
    // One ring has no direction, and the texture coordinate below divides by the ring count less
    // one. The mesh is left untouched.
    if (rings_.size() < 2) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    const auto sides = static_cast<std::uint32_t>(sides_);
    for (std::size_t r = 0; r < rings_.size(); ++r) {
        const Section& s = rings_[r];
        const Vec3 t = Direction(r);
        // Takes out the part of `across` that runs along the path, so the ring stays square to it.
        // If nothing remains, the path is parallel to `across` and forward serves instead.
        Vec3 u = (across_ - t * across_.Dot(t)).Normalized();
        if (u.LengthSquared() == 0.0f) {
            u = (Vec3::Forward() - t * t.z).Normalized();
        }
        const Vec3 v = t.Cross(u);
        for (int j = 0; j < sides_; ++j) {
            const float angle = kTau * static_cast<float>(j) / static_cast<float>(sides_);
            // A jag of 0.2 scales the radius by 0.8 to 1.2, width and depth alike.
            const float fray = 1.0f + s.jag * Fray(r, j);
            const Vec3 p = s.centre + (u * (std::cos(angle) * s.width) + v * (std::sin(angle) * s.depth)) * fray;
            mesh.positions.push_back(p);
            mesh.normals.push_back(Vec3::Zero());
            mesh.uvs.push_back({static_cast<float>(j) / static_cast<float>(sides_),
                                static_cast<float>(r) / static_cast<float>(rings_.size() - 1)});
        }
    }
    // Going round a ring runs along u → v, and u × v is the path's direction: a quad wound
    // (ring, side), (ring, side + 1), (next ring, side) faces out.
    const auto at = [&](std::size_t r, std::uint32_t j) { return first + static_cast<std::uint32_t>(r) * sides + j % sides; };
    for (std::size_t r = 0; r + 1 < rings_.size(); ++r) {
        // On the last side, j + 1 wraps to the ring's first vertex, which closes the tube.
        for (std::uint32_t j = 0; j < sides; ++j) {
            mesh.indices.insert(mesh.indices.end(), {at(r, j), at(r, j + 1), at(r + 1, j)});
            mesh.indices.insert(mesh.indices.end(), {at(r, j + 1), at(r + 1, j + 1), at(r + 1, j)});
        }
    }
    const auto addTip = [&](std::size_t r, float outward) {
        const Section& s = rings_[r];
        // The smaller half axis sets the reach, so flat ends stay blunt: a 0.2 by 0.1 ring gets a
        // tip 0.06 beyond it.
        const float reach = kTipReach * std::min(s.width, s.depth);
        mesh.positions.push_back(s.centre + Direction(r) * (outward * reach));
        mesh.normals.push_back(Vec3::Zero());
        mesh.uvs.push_back({0.5f, r == 0 ? 0.0f : 1.0f});
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    };
    const std::uint32_t start = addTip(0, -1.0f);
    const std::uint32_t end = addTip(rings_.size() - 1, 1.0f);
    for (std::uint32_t j = 0; j < sides; ++j) {
        // The start fan runs round the ring the opposite way to the end fan, because its outside
        // faces back along the path.
        mesh.indices.insert(mesh.indices.end(), {start, at(0, j + 1), at(0, j)});
        mesh.indices.insert(mesh.indices.end(), {end, at(rings_.size() - 1, j), at(rings_.size() - 1, j + 1)});
    }
    // Must follow the caps, whose faces give the tips their normals and also weigh on the end
    // rings.
    SmoothNormals(mesh, first);
    mesh.RecalculateBounds();
}

} // namespace zv
