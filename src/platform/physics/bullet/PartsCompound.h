#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace zv {

// A body's compound of collider shapes, whose children follow animated parts every step. Its child
// tree keeps each leaf a little larger than its child, so a part that moves a few centimetres does
// not take its leaf out of the tree and put it back.
class PartsCompound final : public btCompoundShape {
public:
    static constexpr btScalar kLeafMargin = 0.1f;

    // Returns whether the child moved; call recalculateLocalAabb once after the last that did.
    bool MoveChild(int index, const btTransform& pose);
};

} // namespace zv
