#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// Indexed triangles with one normal and one texture coordinate per vertex.
// Winding: for every triangle (a, b, c), (b − a) × (c − a) points out of its front face. With our
// axes (x right, y up, z forward) and Camera's projection, front faces appear clockwise on screen,
// so the renderer culls with glFrontFace(GL_CW).
class Mesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    Bounds bounds;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    // Empty when the mesh is well formed; otherwise what is wrong, for an error message.
    std::string Problem() const;

    // Adds `other` scaled, then rotated, then moved; normals follow, and a mirroring scale keeps
    // the winding outward.
    void Append(const Mesh& other, const Vec3& offset = Vec3::Zero(), const Quat& rotation = Quat::Identity(),
                const Vec3& scale = Vec3::One());

    // All centred on the origin.
    static Mesh Box(const Vec3& size);
    // The part of a unit box's surface that lies in one cell of a grid splitting the box into
    // `cells` equal parts along x, y and z; empty for a cell inside. Cells that meet share their
    // corner positions exactly, so drawn with the box's transform they join without cracks. Each face
    // of the cell is further cut into a grid of `divisions` squares along each axis, for surfaces
    // lit at their vertices.
    static Mesh UnitBoxCell(const std::array<int, 3>& cells, const std::array<int, 3>& cell,
                            const std::array<int, 3>& divisions = {1, 1, 1});
    static Mesh Sphere(float radius, int segments = 16, int rings = 12);
    // Upright along y; `height` is the whole length, caps included.
    static Mesh Capsule(float radius, float height, int segments = 16, int capRings = 6);
    static Mesh Cylinder(float radius, float height, int segments = 16);
    // In the x–z plane, facing +y.
    static Mesh Plane(const Vec2& size);
    // In the x–y plane, facing −z: towards a camera that looks along +z.
    static Mesh Quad(const Vec2& size);

private:
    struct ProfilePoint {
        float radius;
        float y;
        float normalRadial;
        float normalY;
    };
    // Turns a profile, listed from top to bottom, about the y axis.
    void AddLathe(const std::vector<ProfilePoint>& profile, int segments);
    void AddDisc(float radius, float y, bool facingUp, int segments);
    // Four corners in order around the face; the indices are wound to face `normal`.
    void AddQuad(const Vec3 (&corners)[4], const Vec3& normal);
    std::uint32_t AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv);
};

} // namespace zv
