#pragma once

#include "platform/core/Vec2.h"

#include <vector>

namespace zv {

class Mesh;

// A part turned on a lathe about the z axis: barrels with their bores, muzzle devices, round
// handguards, cases. The profile lists (z, radius) points (Vec2 x is z, y is the radius) in the
// order a cutter would trace the surface; a tube runs out along the outside, across the muzzle and
// back in along the bore. Each profile step is a ring shaded flat along the profile and smooth
// around it, so shoulders stay crisp.
class TurnedPart {
public:
    static Mesh Make(const std::vector<Vec2>& profile, int segments);
    // A plain tube from z = 0 to `length` with a bore of `boreRadius` open at the front, `boreDepth` deep,
    // and its outer edges chamfered by `chamfer`.
    static Mesh Tube(float radius, float boreRadius, float length, float boreDepth, float chamfer, int segments);
};

} // namespace zv
