#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec3.h"
#include "platform/nav/NavBakeSettings.h"

#include <memory>
#include <span>
#include <vector>

namespace zv {

class NavAgent;

// The level's navigation mesh, a query over it and the one crowd every navigation agent moves in.
// Feed the static geometry with AddWalkableGeometry, then Bake; agents join the crowd as soon as a
// mesh exists. The crowd advances once per physics step.
class NavigationSystem : public EngineSystem {
public:
    static constexpr int kMaxAgents = 512;
    static constexpr int kAllAreas = -1;
    // Geometry of this area blocks agents and is never walked on: one batch is one solid obstacle,
    // filled across the convex hull of its footprint from its lowest to its highest point.
    static constexpr int kBlockingArea = -1;
    static constexpr int kMaxAreaType = 15;

    NavigationSystem();
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Extent of the box, about the requested point, in which a destination or an agent's start is
    // projected onto the mesh.
    Vec3 projectionExtents{2.0f, 4.0f, 2.0f};

    // World-space triangles (three indices each); walkable where their slope allows, area type 0..15
    // or kBlockingArea. A batch with an index out of range is rejected with a log line.
    bool AddWalkableGeometry(std::span<const Vec3> vertices, std::span<const int> triangleIndices, int areaType = 0);
    // Replaces the mesh and the crowd; agents already enabled rejoin it. Logs what failed and
    // returns false on failure, leaving no mesh.
    bool Bake(const NavBakeSettings& settings = {});
    bool HasMesh() const;
    // The nearest mesh point within maxDistance (straight-line) of `point` on an area whose bit is
    // in areaMask (area type t is bit 1 << t; kAllAreas takes every area).
    bool SamplePosition(Vec3 point, float maxDistance, int areaMask, Vec3& out) const;
    // The straight path over the mesh (every area) from the mesh point nearest `from` to the one
    // nearest `to`, projected within projectionExtents: its corners, the last being the end. When `to`
    // cannot be reached the path ends at the reachable point nearest it. False with no corners when
    // either end is off the mesh.
    bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // Drops the geometry, the mesh and the crowd; enabled agents stay registered and rejoin after the next Bake.
    void Clear();

    int PolygonCount() const;
    int AgentsInCrowd() const;
    const NavBakeSettings& BakedSettings() const { return bakedSettings_; }

    void PhysicsStep(float step) override;
    void SceneUnloaded() override;

private:
    friend class NavAgent;
    struct Impl;

    // Used by NavAgent only.
    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    bool Join(NavAgent& agent);
    void Leave(NavAgent& agent);
    bool RequestDestination(NavAgent& agent, Vec3 destination);
    void StopAgent(NavAgent& agent);
    void PushParameters(NavAgent& agent);
    bool AgentPathPending(const NavAgent& agent) const;
    bool AgentHasPath(const NavAgent& agent) const;
    float AgentRemainingDistance(const NavAgent& agent) const;

    void AdvanceAgent(NavAgent& agent, float step);
    void DropCrowd();

    std::unique_ptr<Impl> impl_;
    std::vector<NavAgent*> agents_;
    NavBakeSettings bakedSettings_;
};

} // namespace zv
