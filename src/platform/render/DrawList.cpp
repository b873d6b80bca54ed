#include "platform/render/DrawList.h"

#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zv {

static_assert(static_cast<int>(SurfaceTexture::Cloth) + 1 == kSurfacePatternCount &&
                  ProgramPatternOf(static_cast<int>(SurfaceTexture::Stone)) == static_cast<int>(SurfaceTexture::Bricks),
              "each surface pattern has its program");

DrawList::DrawList() { items_.reserve(1024); }

bool DrawList::LitAtVertices(const MeshRenderer& renderer, const Bounds& bounds)
{
    // Where a rounded mesh's pattern turns from one plane to the next, it is blended across a
    // triangle rather than cut along a line, which its small size hides.
    const Vec3 size = bounds.max - bounds.min;
    return renderer.vertexLit || renderer.patternOnObject ||
           std::max({size.x, size.y, size.z}) <= MeshRenderer::kVertexLightSpacing;
}

// What glows of itself shows through any fog, so only what does not is left out.
bool DrawList::HiddenInFog(const MeshRenderer& renderer, const Bounds& bounds, const View& view)
{
    const Rgba& e = renderer.emissive;
    if (e.r > 0.0f || e.g > 0.0f || e.b > 0.0f || renderer.rim.a > 0.0f) {
        return false;
    }
    return Vec3::Distance(bounds.Nearest(view.eye), view.eye) > view.fogHidesBeyond;
}

void DrawList::Build(const View& view, std::span<MeshRenderer* const> renderers, std::span<Light* const> lights)
{
    const Frustum frustum(view.viewProjection);
    lights_.Gather(lights, view.eye);
    bool anyBeam = false;
    bool anyOtherPixelLamps = false;
    items_.clear();
    for (const MeshRenderer* renderer : renderers) {
        const Mesh* mesh = renderer->mesh.get();
        if (mesh == nullptr || mesh->indices.empty()) {
            continue;
        }
        const Bounds bounds = renderer->WorldBounds();
        const Vec3 centre = (bounds.min + bounds.max) * 0.5f;
        if (!frustum.Sees(centre, (bounds.max - centre).Length()) || HiddenInFog(*renderer, bounds, view)) {
            continue;
        }
        const bool vertexLit = LitAtVertices(*renderer, bounds);
        const LampList lamps = lights_.Reaching(bounds, vertexLit);
        if (vertexLit) {
            anyBeam = anyBeam || lamps.beam;
            anyOtherPixelLamps = anyOtherPixelLamps || lamps.counts[1] > (lamps.beam ? 1 : 0);
        }
        const int pattern = std::clamp(static_cast<int>(renderer->texture), 0, kSurfacePatternCount - 1);
        DrawItem& item = items_.emplace_back();
        item.renderer = renderer;
        item.mesh = mesh;
        // From the middle of what is drawn: a box's tiles all sit at the box's own position.
        item.depth = (centre - view.eye).Dot(view.forward);
        item.pattern = pattern;
        item.program = MeshProgramKey(MeshShading::PixelLit, ProgramPatternOf(pattern));
        item.lamps = lamps.words;
        item.blended = renderer->colour.a < 0.999f;
        item.vertexLit = vertexLit;
    }
    // Surfaces lit at their vertices share one kind of program a frame. The beam's own way serves
    // while it is the only lamp any of them needs per pixel; as its program works out the cone on
    // every pixel, the walls and floors the cone misses, which fill most of the screen, are lit at
    // their vertices alone. The props and monsters it misses cover few pixels: programs of their
    // own would cost more memory than the cone costs their pixels.
    vertexShading_ = anyOtherPixelLamps ? MeshShading::VertexAndPixelLit
                                        : (anyBeam ? MeshShading::VertexBeamLit : MeshShading::VertexLit);
    for (DrawItem& item : items_) {
        if (item.vertexLit) {
            const int pattern = ProgramPatternOf(item.pattern);
            const bool outOfTheBeam = vertexShading_ == MeshShading::VertexBeamLit && item.lamps[1] == 0 &&
                                      BuildsTheLevel(pattern);
            item.program = MeshProgramKey(outOfTheBeam ? MeshShading::VertexLit : vertexShading_, pattern);
        }
    }
    Sort();
}

// Opaque items in bands of depth, near to far, so that most hidden pixels fail the depth test before
// they are shaded; inside a band, grouped by program and mesh so that alike items share one call, as
// each call costs the rasteriser memory in every screen tile it reaches. Blended ones far to near.
void DrawList::Sort()
{
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) {
            return b.blended;
        }
        if (a.blended) {
            return a.depth > b.depth;
        }
        const float bandA = std::floor(a.depth / kDepthBand);
        const float bandB = std::floor(b.depth / kDepthBand);
        if (bandA != bandB) {
            return bandA < bandB;
        }
        if (a.program != b.program) {
            return a.program < b.program;
        }
        if (a.mesh != b.mesh) {
            return std::less<const Mesh*>()(a.mesh, b.mesh);
        }
        return a.depth < b.depth;
    });
}

} // namespace zv
