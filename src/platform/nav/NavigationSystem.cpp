/*
 * Owns the navigation mesh and the Detour crowd that moves agents over it. Geometry is collected
 * first, Bake turns it into mesh, query and crowd, and each physics step then pushes changed agent
 * parameters, updates the crowd and copies positions and velocities back to the agents. agents_
 * lists registered agents whether or not they are in the crowd; a crowdIndex_ of -1 marks one that
 * is not. A destination asked for outside the crowd is kept on the agent and requested when it
 * joins. The crowd works on the mesh, so it is dropped first.
 */
#include "platform/nav/NavigationSystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBaker.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zv {

namespace {

// Size of the search node pool; a path search that runs out returns the best partial path it has.
constexpr int kQueryNodes = 4096;
constexpr float kMaxCrowdAgentRadius = 2.0f;
// Enough for a straight path along the longest corridor the crowd keeps (256 polygons).
constexpr int kMaxStraightPath = 260;
// An agent this close to the end of its path has arrived even with a stopping distance of 0;
// the crowd slows down near the end and would otherwise creep for a long time.
constexpr float kArrivalTolerance = 0.1f;
// A chaser sets its destination every step. Re-requesting a slightly moved target would cancel the
// long search under way each time, so a pending request is kept while the target stays this close,
// and a path already found is kept for the same point.
constexpr float kPendingRetargetDistance = 1.0f;
constexpr float kSameTargetDistance = 0.01f;

Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Describe(const Vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Picks the polygon whose closest point is nearest in straight-line distance, unlike
// findNearestPoly, which favours polygons straight below the point.
class NearestPolyQuery final : public dtPolyQuery {
public:
    NearestPolyQuery(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}

    // Detour may call this several times with batches of polygons, so the best result is kept in
    // members across calls.
    void process(const dtMeshTile* /*tile*/, dtPoly** polys, dtPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i) {
            if (polys[i]->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
                continue;
            }
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) {
                continue;
            }
            const float d = dtVdistSqr(center_, closest);
            if (d < bestDistanceSquared) {
                bestDistanceSquared = d;
                bestRef = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }

    // 0 is Detour's null reference and means that nothing was found.
    dtPolyRef bestRef = 0;
    float bestPoint[3] = {0.0f, 0.0f, 0.0f};
    float bestDistanceSquared = INFINITY;

private:
    const dtNavMeshQuery& query_;
    const float* center_;
};

// Andrew's monotone chain over the footprint (x, z), counter-clockwise seen from above.
NavSolidVolume SolidVolumeOf(std::span<const Vec3> vertices)
{
    // Needs at least one vertex, since points.size() - 1 would wrap around on an empty list;
    // AddWalkableGeometry calls it with three or more.
    std::vector<Vec3> points(vertices.begin(), vertices.end());
    std::sort(points.begin(), points.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Positive when o, a, b turn from +x toward +z, zero on a straight line. Popping at <= 0 also
    // removes duplicates and points along an edge: (0,0), (1,0), (2,0) gives 0 and drops the
    // middle one.
    const auto turn = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> hull(points.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The second pass walks back from the far end; lower keeps it from popping points that belong
    // to the first chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The walk ends on the point it started from, and the repeat is dropped. A square reaches k =
    // 5 and keeps 4 corners.
    hull.resize(k > 1 ? k - 1 : k);

    NavSolidVolume volume;
    volume.minY = INFINITY;
    volume.maxY = -INFINITY;
    // Taken over every vertex, because the highest or lowest may lie inside the footprint and be
    // absent from the hull.
    for (const Vec3& v : vertices) {
        volume.minY = std::min(volume.minY, v.y);
        volume.maxY = std::max(volume.maxY, v.y);
    }
    for (const Vec3& corner : hull) {
        volume.hull.insert(volume.hull.end(), {corner.x, corner.y, corner.z});
    }
    return volume;
}

bool IsPendingState(unsigned char state)
{
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float ArrivalDistance(const NavAgent& agent) { return std::max(agent.stoppingDistance, kArrivalTolerance); }

// Path length through the agent's look-ahead corners; `complete` says whether they reach the end.
float CornerDistance(const dtCrowdAgent& ag, bool& complete)
{
    // An agent without corners counts as complete at distance 0. Detour looks only a few corners
    // ahead, so on a long, winding path the last one need not be the end.
    complete = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    float total = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        const float* corner = &ag.cornerVerts[i * 3];
        total += dtVdist(from, corner);
        from = corner;
    }
    return total;
}

dtCrowdAgentParams MakeParams(const NavAgent& agent, bool moving)
{
    dtCrowdAgentParams p{};
    // The lower bounds keep zero and negative field values from reaching Detour. With the default
    // radius 0.5 the neighbour range is 6 units and the path optimization range 15.
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.01f);
    p.maxAcceleration = std::max(agent.acceleration, 0.0f);
    p.maxSpeed = std::max(agent.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    // A standing agent does not steer around others, so its velocity settles at exactly zero.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    (moving ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    // Slot 0 in both cases: the avoidance settings adjusted in Bake, and the filter that Join and
    // RequestDestination search with.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

} // namespace

// Frees the crowd before the mesh it works on. The query is allocated once and initialised again
// for each baked mesh.
struct NavigationSystem::Impl {
    Impl() : query(dtAllocNavMeshQuery()) {}
    ~Impl()
    {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // False without a mesh, for a non-finite point and when the box yields no polygon; ref and
    // nearest are then left alone. The box only selects candidates by their bounds, so the point
    // found may lie outside it.
    bool FindNearest(const Vec3& point, const float* halfExtents, const dtQueryFilter& filter, dtPolyRef& ref,
                     float* nearest) const
    {
        if (mesh == nullptr || !IsFinite(point)) {
            return false;
        }
        const float center[3] = {point.x, point.y, point.z};
        NearestPolyQuery search(*query, center);
        query->queryPolygons(center, halfExtents, &filter, &search);
        if (search.bestRef == 0) {
            return false;
        }
        ref = search.bestRef;
        dtVcopy(nearest, search.bestPoint);
        return true;
    }

    NavGeometry geometry;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    // Scratch space shared by FindPath and AgentRemainingDistance, which write to it although they
    // are const, so these calls must not overlap.
    float straightPath[kMaxStraightPath * 3] = {};
    dtPolyRef corridor[kMaxStraightPath] = {};
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) { agents_.reserve(kMaxAgents); }

NavigationSystem::~NavigationSystem()
{
    // Agents may outlive the system. Clearing system_ lets their null checks turn later calls into
    // no-ops.
    for (NavAgent* agent : agents_) {
        agent->system_ = nullptr;
        agent->registered_ = false;
        agent->crowdIndex_ = -1;
    }
}

// Everything is checked before the first append, so a rejected call leaves the collected geometry
// as it was. Accepted triangles reach the mesh at the next Bake.
bool NavigationSystem::AddWalkableGeometry(std::span<const Vec3> vertices, std::span<const int> triangleIndices,
                                           int areaType)
{
    if (areaType != kBlockingArea && (areaType < 0 || areaType > kMaxAreaType)) {
        Log::Error("navigation geometry rejected: areaType must be 0.." + std::to_string(kMaxAreaType) +
                   " or kBlockingArea, got " + std::to_string(areaType));
        return false;
    }
    if (triangleIndices.size() % 3 != 0) {
        Log::Error("navigation geometry rejected: triangleIndices holds " + std::to_string(triangleIndices.size()) +
                   " indices, expected a multiple of 3");
        return false;
    }
    for (const int index : triangleIndices) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
            Log::Error("navigation geometry rejected: triangle index " + std::to_string(index) + " is outside the " +
                       std::to_string(vertices.size()) + " vertices");
            return false;
        }
    }
    for (const Vec3& v : vertices) {
        if (!IsFinite(v)) {
            Log::Error("navigation geometry rejected: vertex " + Describe(v) + " is not finite");
            return false;
        }
    }
    NavGeometry& g = impl_->geometry;
    // Indices are relative to this call's vertices: after 4 earlier vertices, index 0 is stored as
    // 4.
    const int base = g.VertexCount();
    for (const Vec3& v : vertices) {
        g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
    }
    for (const int index : triangleIndices) {
        g.triangles.push_back(base + index);
    }
    const unsigned char area =
        areaType == kBlockingArea ? NavGeometry::kBlockingArea : static_cast<unsigned char>(areaType);
    g.areas.insert(g.areas.end(), triangleIndices.size() / 3, area);
    // One hull is built around all vertices of the call, so each obstacle needs its own call; two
    // boxes passed together would also block the gap between them.
    if (areaType == kBlockingArea && vertices.size() >= 3) {
        g.solids.push_back(SolidVolumeOf(vertices));
    }
    return true;
}

bool NavigationSystem::Bake(const NavBakeSettings& settings)
{
    // Turns running destinations into waiting ones before the crowd goes, so that joining the new
    // crowd resumes them. If a later step fails, the system stays without mesh and crowd.
    DropCrowd();
    dtFreeNavMesh(impl_->mesh);
    impl_->mesh = nullptr;

    NavMeshData data = NavMeshBaker::Bake(impl_->geometry, settings);
    if (data.Empty()) {
        return false;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // Read before Release, which sets the size to 0.
    const int size = data.Size();
    unsigned char* bytes = data.Release();
    // With DT_TILE_FREE_DATA the loaded mesh owns the bytes, so the later failure paths free only
    // the mesh.
    if (mesh == nullptr || dtStatusFailed(mesh->init(bytes, size, DT_TILE_FREE_DATA))) {
        Log::Error("navigation bake failed: Detour could not load the baked tile");
        dtFree(bytes);
        dtFreeNavMesh(mesh);
        return false;
    }
    if (dtStatusFailed(impl_->query->init(mesh, kQueryNodes))) {
        Log::Error("navigation bake failed: could not set up the mesh query");
        dtFreeNavMesh(mesh);
        return false;
    }
    dtCrowd* crowd = dtAllocCrowd();
    if (crowd == nullptr || !crowd->init(kMaxAgents, kMaxCrowdAgentRadius, mesh)) {
        Log::Error("navigation bake failed: could not set up a crowd of " + std::to_string(kMaxAgents) + " agents");
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
        return false;
    }
    // Changes just the sampling pattern of preset 0, the one MakeParams selects; the weights keep
    // Detour's defaults.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);

    // Set before the loop, because Join reads both.
    impl_->mesh = mesh;
    impl_->crowd = crowd;
    bakedSettings_ = settings;
    for (NavAgent* agent : agents_) {
        Join(*agent);
    }
    return true;
}

bool NavigationSystem::HasMesh() const { return impl_->mesh != nullptr; }

bool NavigationSystem::SamplePosition(Vec3 point, float maxDistance, int areaMask, Vec3& out) const
{
    if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) {
        return false;
    }
    dtQueryFilter filter;
    // Bit n of the mask allows area type n, matching the flags set while baking: 5 allows areas 0
    // and 2, and -1 allows all 16.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    const float halfExtents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl_->FindNearest(point, halfExtents, filter, ref, nearest)) {
        return false;
    }
    const Vec3 found = ToVec3(nearest);
    // The search covers a cube and can return points beyond it; this limits the result to a
    // sphere. With maxDistance 1, a point 0.9 off along both x and z is 1.27 away and is refused.
    if (Vec3::Distance(point, found) > maxDistance) {
        return false;
    }
    out = found;
    return true;
}

// Projects both ends onto the mesh, finds the polygon corridor between them, then pulls it
// straight into corners. A destination that cannot be reached can still give true, with a path
// ending as near as the search came. corners is emptied first, so it is empty on failure.
bool NavigationSystem::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const
{
    corners.clear();
    const dtQueryFilter filter;
    const float halfExtents[3] = {projectionExtents.x, projectionExtents.y, projectionExtents.z};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (!impl_->FindNearest(from, halfExtents, filter, startRef, start) ||
        !impl_->FindNearest(to, halfExtents, filter, endRef, end)) {
        return false;
    }
    int polygons = 0;
    if (dtStatusFailed(impl_->query->findPath(startRef, endRef, start, end, &filter, impl_->corridor, &polygons,
                                              kMaxStraightPath)) ||
        polygons == 0) {
        return false;
    }
    // A partial path ends on its last polygon, at the point of it nearest the destination.
    float reached[3];
    dtVcopy(reached, end);
    if (impl_->corridor[polygons - 1] != endRef &&
        dtStatusFailed(impl_->query->closestPointOnPoly(impl_->corridor[polygons - 1], end, reached, nullptr))) {
        return false;
    }
    int count = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(start, reached, impl_->corridor, polygons, impl_->straightPath,
                                                      nullptr, nullptr, &count, kMaxStraightPath))) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        corners.push_back(ToVec3(&impl_->straightPath[i * 3]));
    }
    return count > 0;
}

// Agents stay registered and are joined again by the next successful Bake, but the geometry has to
// be added anew.
void NavigationSystem::Clear()
{
    DropCrowd();
    dtFreeNavMesh(impl_->mesh);
    impl_->mesh = nullptr;
    impl_->geometry = NavGeometry{};
}

int NavigationSystem::PolygonCount() const
{
    if (impl_->mesh == nullptr) {
        return 0;
    }
    const dtNavMesh& mesh = *impl_->mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

int NavigationSystem::AgentsInCrowd() const
{
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavAgent* a) { return a->crowdIndex_ >= 0; }));
}

void NavigationSystem::PhysicsStep(float step)
{
    dtCrowd* crowd = impl_->crowd;
    if (crowd == nullptr) {
        return;
    }
    // Pushed before the update so that edits to the public fields count in this step; results are
    // read only after the whole crowd has moved.
    for (NavAgent* agent : agents_) {
        PushParameters(*agent);
    }
    crowd->update(step, nullptr);
    for (NavAgent* agent : agents_) {
        AdvanceAgent(*agent, step);
    }
}

void NavigationSystem::SceneUnloaded() { Clear(); }

void NavigationSystem::Register(NavAgent& agent)
{
    if (!agent.registered_) {
        agent.registered_ = true;
        agents_.push_back(&agent);
    }
}

// Erases from agents_, so it must not run while PhysicsStep or Bake is looping over that list.
void NavigationSystem::Unregister(NavAgent& agent)
{
    Leave(agent);
    if (agent.registered_) {
        agent.registered_ = false;
        std::erase(agents_, &agent);
    }
}

// Adds the agent at the mesh point nearest its object. Without a crowd it returns false quietly,
// because Bake joins registered agents later; off the mesh or with a full crowd it logs an error.
bool NavigationSystem::Join(NavAgent& agent)
{
    if (agent.crowdIndex_ >= 0) {
        return true;
    }
    dtCrowd* crowd = impl_->crowd;
    if (crowd == nullptr) {
        return false;
    }
    const Vec3 start = agent.transform().Position();
    const float extents[3] = {projectionExtents.x, projectionExtents.y, projectionExtents.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl_->FindNearest(start, extents, *crowd->getFilter(0), ref, nearest)) {
        Log::Error("navigation agent on '" + agent.object().name + "' at " + Describe(start) +
                   " is not within " + Describe(projectionExtents) + " of the navigation mesh; it stays still");
        return false;
    }
    const bool moving = agent.destinationAwaitsCrowd_;
    const dtCrowdAgentParams params = MakeParams(agent, moving);
    const int index = crowd->addAgent(nearest, &params);
    if (index < 0) {
        Log::Error("navigation crowd is full (" + std::to_string(kMaxAgents) + " agents); the agent on '" +
                   agent.object().name + "' stays still");
        return false;
    }
    agent.crowdIndex_ = index;
    // The remembered polygon reference may come from an earlier mesh.
    agent.askedValid_ = false;
    agent.pushedSpeed_ = agent.speed;
    agent.pushedAcceleration_ = agent.acceleration;
    agent.pushedRadius_ = agent.radius;
    agent.pushedHeight_ = agent.height;
    agent.pushedMoving_ = moving;
    agent.velocity_ = Vec3::Zero();
    if (agent.drivesTransform_) {
        agent.transform().SetPosition(ToVec3(nearest));
    }
    // Comes after crowdIndex_ is set; otherwise RequestDestination would only store the
    // destination again.
    if (agent.destinationAwaitsCrowd_) {
        agent.destinationAwaitsCrowd_ = false;
        RequestDestination(agent, agent.destination_);
    }
    return true;
}

void NavigationSystem::Leave(NavAgent& agent)
{
    if (agent.crowdIndex_ >= 0 && impl_->crowd != nullptr) {
        impl_->crowd->removeAgent(agent.crowdIndex_);
    }
    agent.crowdIndex_ = -1;
    agent.hasDestination_ = false;
    agent.destinationAwaitsCrowd_ = false;
    agent.arrivesAtOnce_ = false;
    agent.velocity_ = Vec3::Zero();
}

// Projects the destination onto the mesh, then takes one of three ways: arrive on the spot, keep
// the request already running, or ask the crowd for a new path. When no mesh point is near, the
// current path keeps running.
bool NavigationSystem::RequestDestination(NavAgent& agent, Vec3 destination)
{
    if (!IsFinite(destination)) {
        return false;
    }
    // Stored for Join to request later; the result is false because no path is under way yet.
    if (agent.crowdIndex_ < 0) {
        agent.destination_ = destination;
        agent.destinationAwaitsCrowd_ = true;
        return false;
    }
    dtCrowd& crowd = *impl_->crowd;
    dtPolyRef ref = 0;
    float nearest[3];
    // The extents are compared as well, since a different search box can give a different nearest
    // point.
    if (agent.askedValid_ && agent.askedDestination_ == destination && agent.askedExtents_ == projectionExtents) {
        ref = static_cast<dtPolyRef>(agent.askedRef_);
        nearest[0] = agent.askedNearest_.x;
        nearest[1] = agent.askedNearest_.y;
        nearest[2] = agent.askedNearest_.z;
    } else {
        const float extents[3] = {projectionExtents.x, projectionExtents.y, projectionExtents.z};
        if (!impl_->FindNearest(destination, extents, *crowd.getFilter(0), ref, nearest)) {
            return false;
        }
        agent.askedValid_ = true;
        agent.askedDestination_ = destination;
        agent.askedExtents_ = projectionExtents;
        agent.askedRef_ = ref;
        agent.askedNearest_ = ToVec3(nearest);
    }
    const dtCrowdAgent& ag = *crowd.getAgent(agent.crowdIndex_);
    // Asks for the same polygon as well as a short distance, so a near point on another floor is
    // not taken for arrival. With stoppingDistance 2, a standing agent 1.5 away on the same
    // polygon arrives at once.
    agent.arrivesAtOnce_ = ag.targetState == DT_CROWDAGENT_TARGET_NONE && ag.corridor.getFirstPoly() == ref &&
                           dtVdist(ag.npos, nearest) <= ArrivalDistance(agent);
    if (agent.arrivesAtOnce_) {
        agent.destination_ = ToVec3(nearest);
        return true;
    }
    // No distance is as low as -1, so in the remaining states a new request is always made. If the
    // target moves 0.6, a pending search is kept but a finished path is replaced.
    const float keepWithin = IsPendingState(ag.targetState)                ? kPendingRetargetDistance
                             : ag.targetState == DT_CROWDAGENT_TARGET_VALID ? kSameTargetDistance
                                                                            : -1.0f;
    if (ag.targetRef != 0 && dtVdist(ag.targetPos, nearest) <= keepWithin) {
        return true;
    }
    if (!crowd.requestMoveTarget(agent.crowdIndex_, ref, nearest)) {
        return false;
    }
    agent.destination_ = ToVec3(nearest);
    agent.hasDestination_ = true;
    // The agent now counts as moving, so obstacle avoidance is switched on before the next crowd
    // update.
    PushParameters(agent);
    return true;
}

void NavigationSystem::StopAgent(NavAgent& agent)
{
    // Cleared outside the crowd too, which cancels a destination still waiting for Join.
    agent.arrivesAtOnce_ = false;
    agent.hasDestination_ = false;
    agent.destinationAwaitsCrowd_ = false;
    if (agent.crowdIndex_ < 0) {
        return;
    }
    dtCrowd& crowd = *impl_->crowd;
    crowd.resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = crowd.getEditableAgent(agent.crowdIndex_);
    // Only the wanted velocities are zeroed; vel keeps its value and the crowd brakes it at the
    // agent's acceleration. With the defaults, 3.5 at 8 per second takes about 0.44 seconds.
    dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
    PushParameters(agent);
}

void NavigationSystem::PushParameters(NavAgent& agent)
{
    if (agent.crowdIndex_ < 0) {
        return;
    }
    const bool moving = agent.hasDestination_;
    // Exact comparison works because the pushed values are plain copies of the fields.
    if (agent.pushedSpeed_ == agent.speed && agent.pushedAcceleration_ == agent.acceleration &&
        agent.pushedRadius_ == agent.radius && agent.pushedHeight_ == agent.height && agent.pushedMoving_ == moving) {
        return;
    }
    const dtCrowdAgentParams params = MakeParams(agent, moving);
    impl_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
    agent.pushedSpeed_ = agent.speed;
    agent.pushedAcceleration_ = agent.acceleration;
    agent.pushedRadius_ = agent.radius;
    agent.pushedHeight_ = agent.height;
    agent.pushedMoving_ = moving;
}

bool NavigationSystem::AgentPathPending(const NavAgent& agent) const
{
    if (agent.crowdIndex_ < 0) {
        return agent.destinationAwaitsCrowd_;
    }
    if (agent.arrivesAtOnce_) {
        return true;
    }
    return IsPendingState(impl_->crowd->getAgent(agent.crowdIndex_)->targetState);
}

bool NavigationSystem::AgentHasPath(const NavAgent& agent) const
{
    return agent.crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(agent.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

// Uses the crowd's look-ahead corners when they reach the end, and otherwise straightens the whole
// remaining corridor, which costs more.
float NavigationSystem::AgentRemainingDistance(const NavAgent& agent) const
{
    if (AgentPathPending(agent)) {
        return NavAgent::kUnknownDistance;
    }
    if (!AgentHasPath(agent)) {
        return 0.0f;
    }
    const dtCrowdAgent& ag = *impl_->crowd->getAgent(agent.crowdIndex_);
    bool complete = false;
    const float nearby = CornerDistance(ag, complete);
    if (complete) {
        return nearby;
    }
    int count = 0;
    const dtPathCorridor& corridor = ag.corridor;
    float* points = impl_->straightPath;
    if (dtStatusFailed(impl_->query->findStraightPath(ag.npos, corridor.getTarget(), corridor.getPath(),
                                                      corridor.getPathCount(), points, nullptr, nullptr, &count,
                                                      kMaxStraightPath))) {
        return nearby;
    }
    float total = 0.0f;
    const float* from = ag.npos;
    for (int i = 0; i < count; ++i) {
        total += dtVdist(from, &points[i * 3]);
        from = &points[i * 3];
    }
    // The straight path holds at most kMaxStraightPath points and may come back short, so the
    // result is kept at or above the distance already measured.
    return std::max(total, nearby);
}

void NavigationSystem::AdvanceAgent(NavAgent& agent, float step)
{
    if (agent.crowdIndex_ < 0) {
        return;
    }
    agent.arrivesAtOnce_ = false;
    const dtCrowdAgent& ag = *impl_->crowd->getAgent(agent.crowdIndex_);
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        bool complete = false;
        const float left = CornerDistance(ag, complete);
        // The distance is measured along the path and counts only when the corners reach its end,
        // so passing close to the target on the other side of a wall does not stop the agent.
        if (complete && left <= ArrivalDistance(agent)) {
            StopAgent(agent);
        }
    } else if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED || ag.targetState == DT_CROWDAGENT_TARGET_NONE) {
        // With no path to follow the agent is standing; pushing the change turns obstacle
        // avoidance off so it can settle.
        agent.hasDestination_ = false;
        PushParameters(agent);
    }
    // Read after a possible StopAgent, which leaves vel alone, so the braking shows up in
    // velocity_.
    agent.velocity_ = ToVec3(ag.vel);
    if (agent.drivesTransform_) {
        agent.transform().SetPosition(ToVec3(ag.npos));
        agent.TurnToward(agent.velocity_, step);
    }
}

// Agents stay in agents_ with running destinations marked as waiting, so a later Bake picks them
// up. Callers free the mesh after this, not before.
void NavigationSystem::DropCrowd()
{
    for (NavAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
        agent->velocity_ = Vec3::Zero();
        if (agent->hasDestination_) {
            agent->hasDestination_ = false;
            agent->destinationAwaitsCrowd_ = true;
        }
    }
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
}

} // namespace zv
