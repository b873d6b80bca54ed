#pragma once

#include "platform/core/Vec2.h"

#include <vector>

namespace zv {

class Mesh;

// A flat part cut from plate: a convex side outline in the model's z–y plane (Vec2 x is z, y is y),
// `width` thick along x and centred on x = 0, with every edge bevelled by `bevel` at 45 degrees.
// Corners of the outline closer than about 35 degrees to straight are shaded smooth, so rounded
// outlines read as round.
class BevelledSlab {
public:
    static Mesh Make(const std::vector<Vec2>& outline, float width, float bevel);
    // A box of `size` (x, y, z) with all twelve edges chamfered by `bevel`, centred on the origin.
    static Mesh Box(float sizeX, float sizeY, float sizeZ, float bevel);

    // Outlines, listed round the shape in either direction.
    static std::vector<Vec2> Rectangle(float zMin, float zMax, float yMin, float yMax);
    // Each corner replaced by an arc of `radius` in `steps` pieces.
    static std::vector<Vec2> RoundCorners(const std::vector<Vec2>& outline, float radius, int steps);
};

} // namespace zv
