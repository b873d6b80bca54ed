/*
 * Works out a renderer's box in the world and keeps the enabled renderers on the live list.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"

namespace zv {

Bounds MeshRenderer::WorldBounds() const
{
    const Transform& t = transform();
    if (!mesh || mesh->positions.empty()) {
        const Vec3 p = t.Position();
        return {p, p};
    }
    // These bounds are stored, not measured here, so they must be up to date with the mesh's
    // vertices.
    const Bounds& local = mesh->bounds;
    const Vec3 first = t.TransformPoint(local.min);
    Bounds world{first, first};
    for (int corner = 1; corner < 8; ++corner) {
        // The bits of `corner` choose max or min per axis: 5 is binary 101, so max x, min y, max
        // z. Corner 0, all min, is already in the box.
        const Vec3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                     (corner & 4) ? local.max.z : local.min.z};
        world.Encapsulate(t.TransformPoint(p));
    }
    return world;
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return LiveList<MeshRenderer>::Items(); }

void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Add(*this); }

void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Remove(*this); }

} // namespace zv
