#pragma once

#include "platform/core/Vec2.h"

#include <vector>

namespace zv {

class Mesh;

// A rod bent along a path in the model's z–y plane (Vec2 x is z, y is y): trigger guards, triggers,
// hammers' spurs. Its section is an ellipse `halfWidth` across (along x) and `halfDepth` in the
// plane, smooth all round, with flat ends.
class SweptTube {
public:
    static Mesh Make(const std::vector<Vec2>& path, float halfWidth, float halfDepth, int sides);
};

} // namespace zv
