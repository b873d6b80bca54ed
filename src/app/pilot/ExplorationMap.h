#pragma once

#include "platform/core/Vec3.h"

#include <optional>
#include <vector>

namespace zv {

class NavigationSystem;

// The parts of a level a person has not walked through yet: points of the navigation mesh a few
// strides apart, reachable from the start, each ticked off once the player has come near it.
class ExplorationMap {
public:
    static constexpr float kSpacing = 8.0f;
    static constexpr float kReach = 4.5f;

    void Build(const NavigationSystem& navigation, const Vec3& start);
    void Clear() { points_.clear(); }
    void Visit(const Vec3& feet);
    // The nearest point not yet visited; once all are, the walk starts over.
    std::optional<Vec3> Next(const Vec3& feet);
    std::size_t Unvisited() const;

private:
    struct Point {
        Vec3 at;
        bool visited = false;
    };
    std::vector<Point> points_;
};

} // namespace zv
