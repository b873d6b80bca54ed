#pragma once

#include "platform/core/Vec3.h"

#include <vector>

namespace zv {

class NavigationSystem;

// A walk over the navigation mesh to a goal: the path's corners taken one after the other, found
// again now and then or when the goal moves, and a step aside when the walker stops making way.
class NavRoute {
public:
    void Reset();
    // Where to head now on the way from `feet` to `goal`.
    Vec3 Toward(const NavigationSystem* navigation, const Vec3& feet, const Vec3& goal, float seconds);
    // Seconds of stepping aside left, and to which side, after the walker was caught on something.
    float SidestepLeft() const { return sidestepFor_; }
    bool SidestepRight() const { return sidestepRight_; }

private:
    void CheckProgress(const Vec3& feet, float seconds);

    std::vector<Vec3> corners_;
    Vec3 goal_;
    Vec3 progressFrom_;
    std::size_t corner_ = 0;
    float repathIn_ = 0.0f;
    float progressIn_ = 0.0f;
    float sidestepFor_ = 0.0f;
    bool sidestepRight_ = false;
    bool hasPath_ = false;
};

} // namespace zv
