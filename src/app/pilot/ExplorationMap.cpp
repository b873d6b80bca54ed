/*
 * Supplies goals for a walk through a level. Build lays out the points, Visit ticks off those near
 * the player, and Next names the nearest one left, clearing the ticks when none is.
 */
#include "app/pilot/ExplorationMap.h"

#include "app/pilot/ViewAngles.h"
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr float kHalfWidth = 48.0f;  // wider than any shipped level
constexpr float kFloorHeights[] = {0.0f, 4.0f, 8.0f};
constexpr float kSampleReach = 3.0f;
constexpr float kReachedEnd = 1.0f;


} // namespace

void ExplorationMap::Build(const NavigationSystem& navigation, const Vec3& start)
{
    points_.clear();
    std::vector<Vec3> corners;
    for (float x = -kHalfWidth; x <= kHalfWidth; x += kSpacing) {
        for (float z = -kHalfWidth; z <= kHalfWidth; z += kSpacing) {
            for (const float y : kFloorHeights) {
                Vec3 found;
                if (!navigation.SamplePosition({x, y, z}, kSampleReach, NavigationSystem::kAllAreas, found)) {
                    continue;
                }
                // Neighbouring samples can find the same spot, so one within 4 of a kept point is
                // dropped.
                const bool near = std::any_of(points_.begin(), points_.end(), [&found](const Point& p) {
                    return Vec3::Distance(p.at, found) < kSpacing * 0.5f;
                });
                // A path may stop short, so its last corner must lie within 1 of the point.
                if (!near && navigation.FindPath(start, found, corners) && !corners.empty() &&
                    Vec3::Distance(corners.back(), found) < kReachedEnd) {
                    points_.push_back({found, false});
                }
            }
        }
    }
}

void ExplorationMap::Visit(const Vec3& feet)
{
    for (Point& p : points_) {
        // The height limit keeps a point one floor up, 4 higher, from being ticked from below.
        if (ViewAngles::FlatDistance(p.at, feet) < kReach && std::abs(p.at.y - feet.y) < 2.0f) {
            p.visited = true;
        }
    }
}

std::optional<Vec3> ExplorationMap::Next(const Vec3& feet)
{
    if (points_.empty()) {
        return std::nullopt;
    }
    if (Unvisited() == 0) {
        for (Point& p : points_) {
            p.visited = false;
        }
        // Without this, the new round would begin with the point the player stands at.
        Visit(feet);
    }
    const Point* best = nullptr;
    for (const Point& p : points_) {
        if (!p.visited && (best == nullptr || Vec3::Distance(p.at, feet) < Vec3::Distance(best->at, feet))) {
            best = &p;
        }
    }
    // Empty when that fresh Visit has ticked every point again, as on a tiny map.
    return best != nullptr ? std::optional<Vec3>(best->at) : std::nullopt;
}

std::size_t ExplorationMap::Unvisited() const
{
    return static_cast<std::size_t>(std::count_if(points_.begin(), points_.end(), [](const Point& p) { return !p.visited; }));
}

} // namespace zv
