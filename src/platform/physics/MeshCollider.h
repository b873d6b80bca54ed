#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

class btTriangleMesh;

namespace zv {

// A static triangle mesh in the object's local space; three indices a triangle.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;

protected:
    btCollisionShape* CreateShape(const Vec3& scale) const override;

private:
    mutable std::unique_ptr<btTriangleMesh> mesh_;
};

} // namespace zv
