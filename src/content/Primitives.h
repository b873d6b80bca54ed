#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Rgba.h"

#include <array>
#include <memory>
#include <string>

namespace zv {

class Engine;
class SceneObject;
class Transform;
struct Mesh;

// Shared unit meshes and the few ways content makes simple drawn objects. Unit meshes are scaled by
// their object's transform, so every box of every level shares one mesh.
class Primitives {
public:
    static std::shared_ptr<const Mesh> UnitBox();
    static std::shared_ptr<const Mesh> UnitSphere();      // diameter 1
    static std::shared_ptr<const Mesh> UnitCylinder();    // diameter 1, height 1, along y
    static std::shared_ptr<const Mesh> UnitCapsule();     // diameter 1, height 2, along y
    static std::shared_ptr<const Mesh> UnitQuad();        // 1 x 1, facing -z
    // One cell's part of a unit box's surface (see Mesh::UnitBoxCell), built once; null for a cell inside.
    static std::shared_ptr<const Mesh> UnitBoxCell(const std::array<int, 3>& cells, const std::array<int, 3>& cell,
                                                   const std::array<int, 3>& divisions = {1, 1, 1});

    struct Look {
        Rgba colour{0.6f, 0.6f, 0.6f, 1.0f};
        SurfaceTexture texture = SurfaceTexture::Plain;
        float textureScale = 1.0f;
        Rgba emissive{0.0f, 0.0f, 0.0f, 1.0f};
        bool patternOnObject = false;   // see MeshRenderer::patternOnObject
    };

    // An object drawn with `mesh`, placed in its parent's space, scaled by `scale`; no collider.
    static SceneObject& Model(Engine& engine, std::string name, std::shared_ptr<const Mesh> mesh, const Look& look,
                              const Vec3& localPosition, const Vec3& scale, Transform* parent = nullptr,
                              const Quat& localRotation = Quat::Identity());

    // A solid box: drawn and with a box collider of the same size.
    static SceneObject& SolidBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                 const Vec3& size, Transform* parent = nullptr,
                                 const Quat& localRotation = Quat::Identity());

    // A box whose drawn surface is cut into tiles no longer than `tileSize` on a side, each drawn on
    // its own: the renderer then gives each tile only the lamps that reach it. Each tile's faces are
    // gridded finely enough to be lit at their vertices. No collider; `size` is in the world's units,
    // so the parent, if any, is not scaled.
    static SceneObject& TiledBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                 const Vec3& size, float tileSize, Transform* parent = nullptr,
                                 const Quat& localRotation = Quat::Identity());

    // A tiled box as above with one box collider of its whole size.
    static SceneObject& TiledSolidBox(Engine& engine, std::string name, const Look& look, const Vec3& localPosition,
                                      const Vec3& size, float tileSize, Transform* parent = nullptr,
                                      const Quat& localRotation = Quat::Identity());

    static Rgba Colour(const Vec3& rgb, float alpha = 1.0f) { return {rgb.x, rgb.y, rgb.z, alpha}; }
};

} // namespace zv
