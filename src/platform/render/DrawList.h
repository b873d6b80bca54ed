#pragma once

#include "platform/core/Vec3.h"
#include "platform/render/DrawItem.h"
#include "platform/render/FrameLights.h"
#include "platform/render/Mat4.h"
#include "platform/render/MeshShading.h"

#include <limits>
#include <span>
#include <vector>

namespace zv {

class Light;
class MeshRenderer;

// What the frame's meshes are drawn as, decided without a GPU: the meshes the camera can see, the
// lamps that reach each, the program each is drawn with, and the order. Build reuses its storage,
// so steady play allocates nothing once the list has grown to the scene.
class DrawList {
public:
    // Opaque meshes are sorted in bands of this depth, near to far.
    static constexpr float kDepthBand = 8.0f;

    struct View {
        Vec3 eye;
        Vec3 forward;
        Mat4 viewProjection;
        // What lies wholly further from the eye is hidden in fog, and left out unless it glows.
        float fogHidesBeyond = std::numeric_limits<float>::infinity();
    };

    DrawList();

    void Build(const View& view, std::span<MeshRenderer* const> renderers, std::span<Light* const> lights);

    // Opaque items first, in bands of depth near to far, inside a band by program, mesh and depth;
    // then blended items far to near.
    std::span<const DrawItem> Items() const { return items_; }
    const FrameLights& Lights() const { return lights_; }
    // The one shading of the frame's surfaces lit at their vertices, but for the walls and floors
    // the beam misses when it is VertexBeamLit: they are VertexLit.
    MeshShading VertexShading() const { return vertexShading_; }

private:
    // What is gridded for it, and things no bigger than a grid step, whose vertices lie as close:
    // light changes little across either.
    static bool LitAtVertices(const MeshRenderer& renderer, const Bounds& bounds);
    static bool HiddenInFog(const MeshRenderer& renderer, const Bounds& bounds, const View& view);
    void Sort();

    std::vector<DrawItem> items_;
    FrameLights lights_;
    MeshShading vertexShading_ = MeshShading::VertexLit;
};

} // namespace zv
