/*
 * Builds simple drawn objects from shared meshes. The unit meshes are made on first use and kept
 * for the rest of the run, while box tiles come from a cache that lets them go when nothing uses
 * them. Model makes an object with its renderer, and the solid forms add a collider to what Model
 * or TiledBox returns. Size sits in the object's transform, so box meshes and colliders stay one
 * unit large.
 */
#include "content/Primitives.h"

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace zv {

std::shared_ptr<const Mesh> Primitives::UnitBox()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Box(Vec3::One()));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitSphere()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Sphere(0.5f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitCylinder()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Cylinder(0.5f, 1.0f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitCapsule()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Capsule(0.5f, 2.0f));
    return mesh;
}

std::shared_ptr<const Mesh> Primitives::UnitQuad()
{
    static const auto mesh = std::make_shared<const Mesh>(Mesh::Quad({1.0f, 1.0f}));
    return mesh;
}

SceneObject& Primitives::Model(Engine& engine, std::string name, std::shared_ptr<const Mesh> mesh, const Look& look,
                               const Vec3& localPosition, const Vec3& scale, Transform* parent,
                               const Quat& localRotation)
{
    SceneObject& object = engine.CreateObject(std::move(name), parent);
    object.transform().SetLocalPosition(localPosition);
    object.transform().SetLocalRotation(localRotation);
    object.transform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    // The renderer's share keeps the mesh alive, which matters for tiles from UnitBoxCell, as the
    // cache there holds them weakly.
    renderer.mesh = std::move(mesh);
    renderer.colour = look.colour;
    renderer.texture = look.texture;
    renderer.textureScale = look.textureScale;
    renderer.emissive = look.emissive;
    renderer.patternOnObject = look.patternOnObject;
    return object;
}

SceneObject& Primitives::SolidBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                  const Vec3& size, Transform* parent, const Quat& localRotation)
{
    SceneObject& object = Model(engine, std::move(name), UnitBox(), look, localPosition, size, parent, localRotation);
    // The object's scale already carries the real size; passing size here would apply it twice.
    object.AddComponent<BoxCollider>().size = Vec3::One();
    return object;
}

SceneObject& Primitives::TiledSolidBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                       const Vec3& size, float tileSize, Transform* parent, const Quat& localRotation)
{
    SceneObject& object = TiledBox(engine, std::move(name), look, localPosition, size, tileSize, parent, localRotation);
    object.AddComponent<BoxCollider>().size = Vec3::One();
    return object;
}

SceneObject& Primitives::TiledBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                  const Vec3& size, float tileSize, Transform* parent, const Quat& localRotation)
{
    SceneObject& object = engine.CreateObject(std::move(name), parent);
    object.transform().SetLocalPosition(localPosition);
    object.transform().SetLocalRotation(localRotation);
    // The scale sits on this undrawn parent, so the tiles below it need no offset or scale of
    // their own: each tile mesh already holds its place in the unit box.
    object.transform().SetLocalScale(size);
    // How many pieces no longer than `most` cut `extent`.
    const auto piecesOf = [](float extent, float most) {
        // Rounding up keeps each piece within the limit: an extent of 10 with tiles of 4 gives 3
        // pieces of about 3.33. The floor of 0.1 keeps the divisor from zero, and a flat side
        // still counts as one piece.
        return std::max(1, static_cast<int>(std::ceil(std::abs(extent) / std::max(most, 0.1f))));
    };
    const std::array<int, 3> cells{piecesOf(size.x, tileSize), piecesOf(size.y, tileSize), piecesOf(size.z, tileSize)};
    const auto divisionsOf = [&](float extent, int cellCount) {
        // The grid is worked out from one cell's length, not the box's, so 10 units in 3 cells are
        // divided as 3.33.
        return piecesOf(extent / static_cast<float>(cellCount), MeshRenderer::kVertexLightSpacing);
    };
    const std::array<int, 3> divisions{divisionsOf(size.x, cells[0]), divisionsOf(size.y, cells[1]),
                                       divisionsOf(size.z, cells[2])};
    for (int x = 0; x < cells[0]; ++x) {
        for (int y = 0; y < cells[1]; ++y) {
            for (int z = 0; z < cells[2]; ++z) {
                // Cells without surface come back null: of 3 x 3 x 3 cells the middle one is
                // skipped and 26 are drawn.
                std::shared_ptr<const Mesh> tile = UnitBoxCell(cells, {x, y, z}, divisions);
                if (tile != nullptr) {
                    SceneObject& drawn =
                        Model(engine, "Tile", std::move(tile), look, Vec3::Zero(), Vec3::One(), &object.transform());
                    drawn.GetComponent<MeshRenderer>()->vertexLit = true;
                }
            }
        }
    }
    return object;
}

std::shared_ptr<const Mesh> Primitives::UnitBoxCell(const std::array<int, 3>& cells, const std::array<int, 3>& cell,
                                                    const std::array<int, 3>& divisions)
{
    // Boxes of a like size share their tiles, and so draw them in one call. Held weakly: a level's
    // tiles go with the level, and the renderer's copies with them.
    struct Built {
        std::weak_ptr<const Mesh> mesh;
        bool inside = false;
    };
    static std::mutex guard;
    static std::map<std::array<int, 9>, Built> built;
    // The lock covers lookup and build, so two threads asking for one cell don't both build it.
    const std::scoped_lock lock(guard);
    const std::array<int, 9> key{cells[0],     cells[1],     cells[2],     cell[0],     cell[1],
                                 cell[2],      divisions[0], divisions[1], divisions[2]};
    // A new key gets an empty entry, which fails both tests below and goes on to the build; so
    // does an entry whose tile has died.
    Built& entry = built[key];
    if (entry.inside) {
        return nullptr;
    }
    if (std::shared_ptr<const Mesh> shared = entry.mesh.lock()) {
        return shared;
    }
    auto mesh = std::make_shared<const Mesh>(Mesh::UnitBoxCell(cells, cell, divisions));
    // An inside cell's mesh is dropped on return, so the flag is what spares later calls a
    // rebuild.
    entry.inside = mesh->indices.empty();
    entry.mesh = mesh;
    return entry.inside ? nullptr : mesh;
}

} // namespace zv
