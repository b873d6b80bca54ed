/*
 * Sets the pose of one child of a Bullet compound and refits that child's leaf in the tree,
 * reporting false when the pose was already the same.
 */
#include "platform/physics/bullet/PartsCompound.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace zv {

bool PartsCompound::MoveChild(int index, const btTransform& pose)
{
    btCompoundShapeChild& child = m_children[index];
    if (pose == child.m_transform) {
        return false;
    }
    child.m_transform = pose;
    // A compound built without a tree has no leaves to refit.
    if (m_dynamicAabbTree != nullptr) {
        btVector3 min;
        btVector3 max;
        child.m_childShape->getAabb(pose, min, max);
        btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
        m_dynamicAabbTree->update(child.m_node, bounds, kLeafMargin);
    }
    return true;
}

} // namespace zv
