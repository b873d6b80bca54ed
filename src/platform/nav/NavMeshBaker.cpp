/*
 * Turns world-space triangles into one packed Detour tile through a fixed chain of Recast stages.
 * Bake checks the input, converts the settings to cell units, marks which triangles can be walked
 * on, then goes from height field to compact field, regions, contours, polygons and detail mesh,
 * each built from earlier results. A stage that fails logs through Fail and returns empty data,
 * and the unique_ptr deleters free the intermediate results on that early return. NavMeshData
 * carries the finished bytes and their ownership to the caller.
 */
#include "platform/nav/NavMeshBaker.h"

#include "platform/core/Log.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace zv {

// Leaves the source empty, so the two destructors free the bytes once.
NavMeshData::NavMeshData(NavMeshData&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

NavMeshData& NavMeshData::operator=(NavMeshData&& other) noexcept
{
    // Without this check a self-move would free the bytes it is about to keep.
    if (this != &other) {
        dtFree(bytes_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

NavMeshData::~NavMeshData() { dtFree(bytes_); }

unsigned char* NavMeshData::Release()
{
    // Size() is 0 from here on, so a caller that needs the size reads it before calling Release.
    size_ = 0;
    return std::exchange(bytes_, nullptr);
}

namespace {

// Recast reports its own failures (out of memory, too many regions) through the context.
class LoggingContext final : public rcContext {
public:
    LoggingContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override
    {
        // Recast also sends progress and warnings here; these are dropped.
        if (category == RC_LOG_ERROR) {
            Log::Error("navigation bake: Recast: " + std::string(message, static_cast<std::size_t>(length)));
        }
    }
};

// Recast objects have to go back through their own free functions, so each kind gets a deleter for
// unique_ptr.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns empty data so that Bake can log and leave in one statement.
NavMeshData Fail(const std::string& what)
{
    Log::Error("navigation bake failed: " + what);
    return {};
}

bool SettingsValid(const NavBakeSettings& s)
{
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    // The cell sizes are divisors in MakeConfig, so zero must not pass. The negated comparisons
    // also reject NaN, for which >= is false.
    if (!positive(s.cellSize) || !positive(s.cellHeight) || !positive(s.agentHeight) || !(s.agentRadius >= 0.0f) ||
        !(s.agentMaxClimb >= 0.0f)) {
        Fail("cellSize, cellHeight and agentHeight must be greater than 0, agentRadius and agentMaxClimb at least 0");
        return false;
    }
    if (!(s.agentMaxSlopeDegrees >= 0.0f && s.agentMaxSlopeDegrees < 90.0f)) {
        Fail("agentMaxSlopeDegrees must be in [0, 90), got " + std::to_string(s.agentMaxSlopeDegrees));
        return false;
    }
    return true;
}

// Height and radius round up and climb rounds down, so rounding never grants a tighter space or a
// higher step than asked. With the defaults, height 2.0 / 0.1 is 20 cells, climb 0.4 / 0.1 is 4,
// and radius 0.45 / 0.25 = 1.8 becomes 2 cells, or 0.5 units.
rcConfig MakeConfig(const NavGeometry& geometry, const NavBakeSettings& s)
{
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlopeDegrees;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Region limits are given in square units but counted in cells: at cellSize 0.25 a cell covers
    // 0.0625, so 4 becomes 64 cells and 25 becomes 400.
    const float cellArea = s.cellSize * s.cellSize;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / cellArea);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / cellArea);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast accepts 0, meaning no extra height samples, or at least 0.9 cells.
    cfg.detailSampleDist = s.detailSampleDistanceCells < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistanceCells;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxErrorCells;
    rcCalcBounds(geometry.vertices.data(), geometry.VertexCount(), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Recast area ids: 0 is not walkable, so area type t is id t + 1.
std::vector<unsigned char> RecastAreas(const NavGeometry& geometry, float maxSlopeDegrees, rcContext& ctx)
{
    std::vector<unsigned char> areas(geometry.areas.size(), RC_NULL_AREA);
    // Marks triangles that face up and are gentle enough; the rest keep RC_NULL_AREA. The loop
    // then swaps the mark for the triangle's own id: type 0 becomes 1, type 15 becomes 16, and a
    // blocking triangle ends up unwalkable even when flat.
    rcMarkWalkableTriangles(&ctx, maxSlopeDegrees, geometry.vertices.data(), geometry.VertexCount(),
                            geometry.triangles.data(), geometry.TriangleCount(), areas.data());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const unsigned char type = geometry.areas[i];
        areas[i] = (areas[i] == RC_NULL_AREA || type == NavGeometry::kBlockingArea) ? RC_NULL_AREA
                                                                                       : static_cast<unsigned char>(type + 1);
    }
    return areas;
}

} // namespace

NavMeshData NavMeshBaker::Bake(const NavGeometry& geometry, const NavBakeSettings& settings)
{
    // Also guards MakeConfig, whose bounds calculation reads the first vertex.
    if (geometry.TriangleCount() == 0) {
        return Fail("no geometry was added (AddWalkableGeometry before Bake)");
    }
    if (!SettingsValid(settings)) {
        return {};
    }
    LoggingContext ctx;
    const rcConfig cfg = MakeConfig(geometry, settings);
    // Happens when the geometry spans less than half a cell along x or z, such as a single upright
    // wall along one axis.
    if (cfg.width <= 0 || cfg.height <= 0) {
        return Fail("the geometry's bounds are empty on the ground plane");
    }

    const std::vector<unsigned char> areas = RecastAreas(geometry, settings.agentMaxSlopeDegrees, ctx);
    bool anyWalkable = false;
    for (const unsigned char a : areas) {
        anyWalkable = anyWalkable || a != RC_NULL_AREA;
    }
    if (!anyWalkable) {
        return Fail("none of the " + std::to_string(areas.size()) +
                    " triangles is walkable (a walkable triangle is counter-clockwise seen from above and no steeper "
                    "than " + std::to_string(settings.agentMaxSlopeDegrees) + " degrees)");
    }

    const std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Fail("could not allocate a height field of " + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells");
    }
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), geometry.VertexCount(), geometry.triangles.data(),
                              areas.data(), geometry.TriangleCount(), *solid, cfg.walkableClimb)) {
        return Fail("could not rasterize the triangles");
    }
    // This filter can make a span walkable again when it is a low step above walkable ground. It
    // runs before the next two, which only remove, so ledges and low ceilings have the final say.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    const std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        return Fail("could not build the compact height field");
    }
    // Done before erosion so the agent radius is also kept clear around each solid. The extra cell
    // height at both ends catches surfaces shifted by rounding to cells: at cellHeight 0.1 a solid
    // from 0 to 1 clears -0.1 to 1.1.
    for (const NavSolidVolume& solidVolume : geometry.solids) {
        rcMarkConvexPolyArea(&ctx, solidVolume.hull.data(), static_cast<int>(solidVolume.hull.size() / 3),
                             solidVolume.minY - cfg.ch, solidVolume.maxY + cfg.ch, RC_NULL_AREA, *compact);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) {
        return Fail("could not erode the walkable area by the agent radius");
    }
    // The region builder grows its regions from this distance field, so it has to exist first. The
    // 0 passed to it is the border size: a single tile has no neighbours to overlap.
    if (!rcBuildDistanceField(&ctx, *compact)) {
        return Fail("could not build the distance field");
    }
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Fail("could not build regions");
    }

    const std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return Fail("could not trace contours");
    }
    if (contours->nconts == 0) {
        return Fail("no walkable area is left after removing space lower than agentHeight and closer than "
                    "agentRadius to an edge (is the floor smaller than the agent?)");
    }

    const std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        return Fail("could not build the polygon mesh");
    }
    const std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                          *detail)) {
        return Fail("could not build the height detail mesh");
    }
    // Detour would refuse such a mesh too, but only with a general failure; this message names the
    // settings to change.
    if (polys->nverts >= 0xffff) {
        return Fail("the level needs " + std::to_string(polys->nverts) +
                    " vertices, more than one tile holds (65535); raise cellSize or maxSimplificationError");
    }

    // Undoes the shift made in RecastAreas: id 1 becomes area 0 with flag 1, id 16 becomes area 15
    // with flag 0x8000. Other ids get flag 0, which no include mask matches.
    for (int i = 0; i < polys->npolys; ++i) {
        const unsigned char id = polys->areas[i];
        const bool walkable = id != RC_NULL_AREA && id <= 16;
        polys->areas[i] = walkable ? static_cast<unsigned char>(id - 1) : 0;
        polys->flags[i] = walkable ? static_cast<unsigned short>(1u << (id - 1)) : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units here, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* bytes = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &bytes, &size)) {
        return Fail("Detour could not pack the polygon mesh (" + std::to_string(polys->npolys) + " polygons, " +
                    std::to_string(polys->nverts) + " vertices)");
    }
    Log::Info("navigation mesh baked: " + std::to_string(polys->npolys) + " polygons over " +
              std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells");
    // Detour allocated the bytes with its own allocator; NavMeshData owns them from here and frees
    // them with dtFree.
    return {bytes, size};
}

} // namespace zv
