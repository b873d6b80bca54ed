#pragma once

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <span>

namespace zv {

class Mesh;

// Adds faces to a mesh wound to face their normals, so builders give corners in whatever order
// their loops run and never have to reason about winding.
class FaceWriter {
public:
    explicit FaceWriter(Mesh& mesh) : mesh_(mesh) {}

    // A flat convex face: a fan from the first corner.
    void Polygon(std::span<const Vec3> corners, const Vec3& normal);
    // Four corners in order round the face, each with its own normal, for curved surfaces.
    void Quad(const Vec3 (&corners)[4], const Vec3 (&normals)[4]);
    void Triangle(const Vec3 (&corners)[3], const Vec3 (&normals)[3]);

private:
    void Wind(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& facing);
    std::uint32_t Vertex(const Vec3& position, const Vec3& normal);

    Mesh& mesh_;
};

} // namespace zv
