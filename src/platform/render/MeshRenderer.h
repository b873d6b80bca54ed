#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/core/Rgba.h"

#include <memory>
#include <vector>

namespace zv {

// Patterns the renderer makes in its shaders, since we ship no image files. From Bricks on they are
// materials made for unit boxes (the level's blocks): their faces darken at the box's edges, and an
// upright face darkens towards its foot; Earth and Grass, made for floors, leave the edges be.
enum class SurfaceTexture { Plain, Noise, Stripes, Checker, Bricks, Planks, Stone, Metal, Earth, Grass, Bones, Flagstones, Skin, Cloth };

// Draws a shared mesh with its object's transform. Meshes are built once and shared by every
// copy of a template.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba emissive{0.0f, 0.0f, 0.0f, 1.0f};
    // A glow along the silhouette, not lit by the level, so that what must be seen (monsters) stands
    // out in any light; `a` is its strength, 0 for none.
    Rgba rim{0.0f, 0.0f, 0.0f, 0.0f};
    SurfaceTexture texture = SurfaceTexture::Plain;
    float textureScale = 1.0f;  // pattern repeats per world unit
    // The pattern is laid on the object's own axes and moves with it (a monster's skin, a gun's
    // finish); otherwise it lies in the world, running on across neighbouring blocks. Such a mesh
    // is lit at its vertices, where its own axes are at hand.
    bool patternOnObject = false;
    // Lit at its vertices rather than per pixel, which costs the rasteriser far less: only for meshes
    // whose vertices lie no further apart than kVertexLightSpacing in the world, across which
    // lamplight is near linear. Spot lamps and short lamps still light it per pixel. Things no bigger
    // than that are lit at their vertices without it.
    bool vertexLit = false;
    static constexpr float kVertexLightSpacing = 2.5f;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh's bounds carried into the world; an empty box at the object without a mesh.
    Bounds WorldBounds() const;

    static const std::vector<MeshRenderer*>& Live();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace zv
