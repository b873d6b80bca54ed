#pragma once

#include "platform/nav/NavBakeSettings.h"

#include <vector>

namespace zv {

// A Detour tile blob; freed with Detour's allocator unless handed to a navigation mesh.
class NavMeshData {
public:
    NavMeshData() = default;
    NavMeshData(unsigned char* bytes, int size) : bytes_(bytes), size_(size) {}
    NavMeshData(NavMeshData&& other) noexcept;
    NavMeshData& operator=(NavMeshData&& other) noexcept;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData();

    bool Empty() const { return bytes_ == nullptr; }
    int Size() const { return size_; }
    // The caller takes ownership.
    unsigned char* Release();

private:
    unsigned char* bytes_ = nullptr;
    int size_ = 0;
};

// A blocking obstacle is solid inside the convex hull of its footprint between its lowest and highest
// point, so no walkable island is left inside or on top of it.
struct NavSolidVolume {
    std::vector<float> hull;  // x, y, z per hull corner, counter-clockwise seen from above
    float minY = 0.0f;
    float maxY = 0.0f;
};

// World-space triangles with an area per triangle; kBlockingArea triangles block but are never walked on.
struct NavGeometry {
    static constexpr unsigned char kBlockingArea = 0xff;

    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<unsigned char> areas;  // area type (0..15) per triangle
    std::vector<NavSolidVolume> solids;

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(areas.size()); }
};

// Runs the Recast pipeline over the geometry and packs one Detour tile. Polygon area is the area
// type and polygon flags are 1 << area type, so an area mask is a Detour include-flags filter.
// Logs what failed and returns empty data on failure.
class NavMeshBaker {
public:
    static NavMeshData Bake(const NavGeometry& geometry, const NavBakeSettings& settings);
};

} // namespace zv
