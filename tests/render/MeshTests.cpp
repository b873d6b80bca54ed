/*
 * Checks the mesh builders, the splitting of a box into cells, the joining of meshes and the
 * validation messages. Two helpers carry most of the work: one compares each triangle's winding
 * with its vertex normals, the other compares the stored bounds with expected corners. The tests
 * feed them built, split, appended and mirrored meshes, with sizes chosen so that the results can
 * be worked out by hand.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace zv {
namespace {

// Every triangle's front, by the winding rule, lies on the side its vertex normals point to.
void ExpectOutwardAndWellFormed(const Mesh& mesh)
{
    // An empty string means no problem was found. This comes first because the loop below uses the
    // indices to reach into positions and normals. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_EQ(mesh.Problem(), "");
    ASSERT_GT(mesh.TriangleCount(), 0u);
    int checked = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i];
        const std::uint32_t b = mesh.indices[i + 1];
        const std::uint32_t c = mesh.indices[i + 2];
        // The cross product points to the front of the triangle, and its length is twice the area,
        // so a near-zero length marks a collapsed triangle that has no usable direction.
        const Vec3 face = (mesh.positions[b] - mesh.positions[a]).Cross(mesh.positions[c] - mesh.positions[a]);
        if (face.Length() < 1e-6f) {
            continue;  // the poles of a lathe
        }
        const Vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // On curved surfaces the averaged normal leans away from the flat face, so the two needn't
        // be parallel. 0.2 allows about 78 degrees; a triangle wound the wrong way gives a
        // negative value.
        EXPECT_GT(face.Normalized().Dot(normal.Normalized()), 0.2f) << "triangle " << i / 3;
        ++checked;
    }
    // Guards against a pass in which every triangle was skipped as collapsed.
    EXPECT_GT(checked, 0);
    for (const Vec3& n : mesh.normals) {
        EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
    }
}

void ExpectBounds(const Mesh& mesh, const Vec3& min, const Vec3& max)
{
    constexpr float kTolerance = 1e-4f;
    // These are the bounds stored in the mesh; the positions are not scanned, so this shows that
    // the builder or Append kept them up to date.
    EXPECT_NEAR(mesh.bounds.min.x, min.x, kTolerance);
    EXPECT_NEAR(mesh.bounds.min.y, min.y, kTolerance);
    EXPECT_NEAR(mesh.bounds.min.z, min.z, kTolerance);
    EXPECT_NEAR(mesh.bounds.max.x, max.x, kTolerance);
    EXPECT_NEAR(mesh.bounds.max.y, max.y, kTolerance);
    EXPECT_NEAR(mesh.bounds.max.z, max.z, kTolerance);
}

TEST(MeshBuilders, AreWoundOutwardAndSized)
{
    struct Case {
        std::string name;
        Mesh mesh;
        Vec3 min;
        Vec3 max;
    };
    // The capsule's 1.8 is its whole height, caps included, hence 0.9 each way. The round shapes
    // use 16 or 12 segments, multiples of four, so that vertices fall on both the x and the z axis
    // and the bounds reach the full radius. Other counts could fall short.
    const Case cases[] = {
        {"box", Mesh::Box({2.0f, 1.0f, 4.0f}), {-1.0f, -0.5f, -2.0f}, {1.0f, 0.5f, 2.0f}},
        {"sphere", Mesh::Sphere(0.5f, 16, 12), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", Mesh::Capsule(0.3f, 1.8f, 16, 6), {-0.3f, -0.9f, -0.3f}, {0.3f, 0.9f, 0.3f}},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 12), {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {"plane", Mesh::Plane({4.0f, 6.0f}), {-2.0f, 0.0f, -3.0f}, {2.0f, 0.0f, 3.0f}},
        {"quad", Mesh::Quad({1.0f, 2.0f}), {-0.5f, -1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOutwardAndWellFormed(c.mesh);
        ExpectBounds(c.mesh, c.min, c.max);
    }
    EXPECT_EQ(Mesh::Box(Vec3::One()).TriangleCount(), 12u);
    EXPECT_EQ(Mesh::Quad({1.0f, 1.0f}).normals.front(), -Vec3::Forward());
}

// The cells of a split box, together, are the box's surface: the same area on every face, each
// part wound outward, nothing for cells inside, and corners on a shared grid line equal to the bit;
// gridding the faces further adds lines without moving the cells' own.
TEST(MeshUnitBoxCell, CellsTogetherAreTheBoxSurfaceWithoutCracks)
{
    // Three different counts, so that a mix-up of axes changes the totals.
    const std::array<int, 3> cells{3, 1, 4};
    for (const std::array<int, 3> divisions : {std::array<int, 3>{1, 1, 1}, std::array<int, 3>{2, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "divisions " << divisions[0] << " " << divisions[1] << " " << divisions[2]);
        float area = 0.0f;
        std::size_t triangles = 0;
        // Collects the x of every vertex from every cell, to be compared exactly once all cells
        // are built.
        std::vector<float> linesOnX;
        for (int x = 0; x < cells[0]; ++x) {
            for (int y = 0; y < cells[1]; ++y) {
                for (int z = 0; z < cells[2]; ++z) {
                    const Mesh cell = Mesh::UnitBoxCell(cells, {x, y, z}, divisions);
                    const bool inside = x > 0 && x < cells[0] - 1 && z > 0 && z < cells[2] - 1 && cells[1] > 2;
                    if (inside) {
                        EXPECT_TRUE(cell.indices.empty());
                        continue;
                    }
                    ExpectOutwardAndWellFormed(cell);
                    triangles += cell.TriangleCount();
                    for (std::size_t i = 0; i < cell.indices.size(); i += 3) {
                        const Vec3& a = cell.positions[cell.indices[i]];
                        // Half the cross product's length is the triangle's area. The unit box has
                        // six faces of area 1, so the sum must be 6; a missing face or one built
                        // twice would show.
                        area += 0.5f * (cell.positions[cell.indices[i + 1]] - a).Cross(cell.positions[cell.indices[i + 2]] - a).Length();
                    }
                    for (const Vec3& p : cell.positions) {
                        // Cell x covers one third of the box: cell 1 runs from -0.167 to 0.167.
                        // The small slack is for rounding.
                        EXPECT_GE(p.x, -0.5f + static_cast<float>(x) / 3.0f - 1e-6f);
                        EXPECT_LE(p.x, -0.5f + static_cast<float>(x + 1) / 3.0f + 1e-6f);
                        linesOnX.push_back(p.x);
                    }
                }
            }
        }
        EXPECT_NEAR(area, 6.0f, 1e-4f);
        // Two triangles a square: each face pair has as many squares as its two axes' lines allow.
        const auto lines = [&](int axis) {
            return cells[static_cast<std::size_t>(axis)] * divisions[static_cast<std::size_t>(axis)];
        };
        // The 4 is two triangles per square times two opposite faces. With divisions 1, 1, 1 the
        // lines are 3, 1 and 4, giving 4 × (4 + 12 + 3) = 76; with 2, 3, 1 they are 6, 3 and 4,
        // giving 4 × (12 + 24 + 18) = 216.
        EXPECT_EQ(triangles, static_cast<std::size_t>(4 * (lines(1) * lines(2) + lines(0) * lines(2) + lines(0) * lines(1))));
        std::sort(linesOnX.begin(), linesOnX.end());
        // unique compares floats exactly, so a corner that differs in its last bit between two
        // cells would count as an extra line. 3 squares along x must leave 4 values, and 6 must
        // leave 7.
        linesOnX.erase(std::unique(linesOnX.begin(), linesOnX.end()), linesOnX.end());
        EXPECT_EQ(linesOnX.size(), static_cast<std::size_t>(lines(0) + 1))
            << "neighbouring cells must put a shared corner at the same x";
    }

    // The middle cell of a 3 × 3 × 3 grid touches no face of the box, so it has nothing to draw.
    const Mesh inner = Mesh::UnitBoxCell({3, 3, 3}, {1, 1, 1});
    EXPECT_TRUE(inner.indices.empty());
    // Zero divisions are treated as one, giving the plain box with two triangles on each of its
    // six faces.
    const Mesh whole = Mesh::UnitBoxCell({1, 1, 1}, {0, 0, 0});
    EXPECT_EQ(whole.TriangleCount(), 12u);
    ExpectBounds(whole, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
}

TEST(MeshAppend, PlacesPartsAndKeepsTheirFacesOutward)
{
    Mesh model = Mesh::Box(Vec3::One());
    const std::size_t firstVertices = model.VertexCount();
    model.Append(Mesh::Sphere(0.5f), {0.0f, 2.0f, 0.0f});
    // Scale comes first, then rotation, then the offset. The 2 on y doubles the cylinder's length
    // while y is still its axis; the turn then lays it along x.
    model.Append(Mesh::Cylinder(0.25f, 1.0f), {3.0f, 0.0f, 0.0f}, Quat::AngleAxis(90.0f, Vec3::Forward()),
                 {1.0f, 2.0f, 1.0f});
    ExpectOutwardAndWellFormed(model);
    // Looks at the first index after the box's own, which is the sphere's first. It was 0 in the
    // sphere, so after the shift it equals the box's vertex count.
    EXPECT_EQ(model.indices[Mesh::Box(Vec3::One()).indices.size()], firstVertices);  // offset by the box's vertices
    // The cylinder lies along x after its turn: 2 long, so it reaches from 2 to 4.
    ExpectBounds(model, {-0.5f, -0.5f, -0.5f}, {4.0f, 2.5f, 0.5f});
}

TEST(MeshAppend, MirroredPartsStayOutward)
{
    Mesh mirrored;
    // A negative scale on one axis turns the winding round, so Append has to reverse the triangles
    // to keep their fronts on the side of the normals.
    mirrored.Append(Mesh::Box({1.0f, 2.0f, 3.0f}), Vec3::Zero(), Quat::Identity(), {-1.0f, 1.0f, 1.0f});
    ExpectOutwardAndWellFormed(mirrored);
}

TEST(MeshProblem, NamesWhatIsWrong)
{
    Mesh mesh = Mesh::Quad({1.0f, 1.0f});
    mesh.indices.push_back(9);
    EXPECT_NE(mesh.Problem().find("indices must come in threes"), std::string::npos);
    // Two more indices complete the triangle. The count is a multiple of three again, so the
    // message now has to name the index that is out of range.
    mesh.indices.push_back(0);
    mesh.indices.push_back(1);
    EXPECT_NE(mesh.Problem().find("index 9"), std::string::npos);
    mesh = Mesh::Quad({1.0f, 1.0f});
    mesh.uvs.pop_back();
    EXPECT_NE(mesh.Problem().find("one entry per position"), std::string::npos);
}

} // namespace
} // namespace zv
