/*
 * Turns an indexed triangle list into a Bullet mesh shape, skipping triangles with bad indices and
 * falling back to an empty shape when none are left.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/bullet/BulletConvert.h"

#include <string>

namespace zv {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() = default;

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const
{
    // Bullet's mesh shape only points at this triangle data, so mesh_ has to stay in place while
    // the shape is in use.
    mesh_ = std::make_unique<btTriangleMesh>();
    const std::size_t vertexCount = vertices.size();
    // The bound drops an incomplete tail: with 7 indices, triangles start at 0 and 3 and index 6
    // is ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            Log::Error("mesh collider on '" + object().name + "': triangle " + std::to_string(i / 3) +
                       " indexes past the " + std::to_string(vertexCount) + " vertices; triangle skipped");
            continue;
        }
        mesh_->addTriangle(physics::ToBt(vertices[a].Scaled(scale)), physics::ToBt(vertices[b].Scaled(scale)),
                           physics::ToBt(vertices[c].Scaled(scale)));
    }
    if (mesh_->getNumTriangles() == 0) {
        // Bullet cannot build a tree over nothing; an empty mesh collides with nothing.
        return new btEmptyShape();
    }
    return new btBvhTriangleMeshShape(mesh_.get(), true);
}

} // namespace zv
