/*
 * Appends faces to a mesh as unshared vertices plus indexed triangles. Polygon, Quad and Triangle
 * first push their corners through Vertex, which keeps positions, normals and pattern coordinates
 * the same length, then hand the returned indices to Wind. Wind compares each triangle with the
 * direction it should face and swaps two corners if needed. Bounds are left to the caller to
 * recalculate once the faces are in.
 */
#include "content/guns/FaceWriter.h"

#include "platform/render/Mesh.h"

namespace zv {

namespace {

// A planar projection for the surface patterns: the two axes the normal leans on least.
Vec2 PatternPlace(const Vec3& p, const Vec3& n)
{
    const float ax = n.x < 0.0f ? -n.x : n.x;
    const float ay = n.y < 0.0f ? -n.y : n.y;
    const float az = n.z < 0.0f ? -n.z : n.z;
    // Ties go to x, then y, so a normal at exactly 45 degrees still gets one definite projection.
    if (ax >= ay && ax >= az) {
        return {p.z, p.y};
    }
    if (ay >= az) {
        return {p.z, p.x};
    }
    return {p.x, p.y};
}

} // namespace

std::uint32_t FaceWriter::Vertex(const Vec3& position, const Vec3& normal)
{
    const Vec3 unit = normal.Normalized();
    mesh_.positions.push_back(position);
    mesh_.normals.push_back(unit);
    mesh_.uvs.push_back(PatternPlace(position, unit));
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
}

void FaceWriter::Wind(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& facing)
{
    const Vec3& pa = mesh_.positions[a];
    // The cross product points to the side from which a, b, c is the wanted order. If it opposes
    // `facing`, swapping b and c turns the triangle over.
    const bool outward = (mesh_.positions[b] - pa).Cross(mesh_.positions[c] - pa).Dot(facing) >= 0.0f;
    mesh_.indices.insert(mesh_.indices.end(), {a, outward ? b : c, outward ? c : b});
}

void FaceWriter::Polygon(std::span<const Vec3> corners, const Vec3& normal)
{
    // Returns before any vertex is added, so a degenerate face leaves no strays in the mesh.
    if (corners.size() < 3) {
        return;
    }
    const std::uint32_t first = Vertex(corners[0], normal);
    std::uint32_t previous = Vertex(corners[1], normal);
    for (std::size_t i = 2; i < corners.size(); ++i) {
        const std::uint32_t next = Vertex(corners[i], normal);
        Wind(first, previous, next, normal);
        previous = next;
    }
}

void FaceWriter::Quad(const Vec3 (&corners)[4], const Vec3 (&normals)[4])
{
    // The sum of the corner normals stands for the whole face; its length doesn't matter, as Wind
    // tests just the sign.
    const Vec3 facing = normals[0] + normals[1] + normals[2] + normals[3];
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = Vertex(corners[i], normals[i]);
    }
    Wind(v[0], v[1], v[2], facing);
    Wind(v[0], v[2], v[3], facing);
}

void FaceWriter::Triangle(const Vec3 (&corners)[3], const Vec3 (&normals)[3])
{
    const Vec3 facing = normals[0] + normals[1] + normals[2];
    // C++ leaves the order of these three Vertex calls open, so the vertices may be stored in any
    // order, but each index still belongs to its own corner.
    Wind(Vertex(corners[0], normals[0]), Vertex(corners[1], normals[1]), Vertex(corners[2], normals[2]), facing);
}

} // namespace zv
