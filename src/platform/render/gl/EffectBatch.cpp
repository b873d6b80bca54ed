/*
 * Turns decals, trails and particles into quads of four vertices and draws them in two ranges of
 * one buffer. A frame runs Begin, the decals, EndDecals, the trails and particles, Upload, then
 * the draws. decalQuads_ marks the border between the ranges, so a decal added after EndDecals
 * would be drawn with the others. Create has to come before the first Upload.
 */
#include "platform/render/gl/EffectBatch.h"

#include "platform/core/Transform.h"
#include "platform/render/Decal.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace zv {

namespace {

// With an element buffer bound, OpenGL reads this pointer argument as a byte offset into it.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

} // namespace

EffectBatch::~EffectBatch() { Release(); }

void EffectBatch::Create()
{
    // 8192 quads make 32768 vertices, which 16-bit indices can still reach.
    vertices_.reserve(kMaxQuads * 4);
    // Has to follow Vertex field by field; kind and additive travel together as one pair.
    static constexpr QuadBuffers::Attribute kLayout[] = {
        QuadBuffers::Attribute{0, 3, offsetof(Vertex, x)},
        QuadBuffers::Attribute{1, 2, offsetof(Vertex, u)},
        QuadBuffers::Attribute{2, 4, offsetof(Vertex, r)},
        QuadBuffers::Attribute{3, 2, offsetof(Vertex, kind)}};
    buffers_.Create(kMaxQuads, sizeof(Vertex), kLayout);
}

void EffectBatch::Release() { buffers_.Release(); }

void EffectBatch::Begin()
{
    vertices_.clear();
    quadsThisFrame_ = 0;
    decalQuads_ = 0;
}

// Corners go round the quad in order, matching the uv table. A quad that does not fit is dropped
// whole, so the vertices stay a multiple of four.
void EffectBatch::Quad(const Vec3 (&p)[4], const Rgba (&c)[4], float kind, float additive, float vMin, float vMax)
{
    if (vertices_.size() + 4 > kMaxQuads * 4) {
        return;
    }
    const float uv[4][2] = {{0.0f, vMin}, {1.0f, vMin}, {1.0f, vMax}, {0.0f, vMax}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], c[i].r, c[i].g, c[i].b, c[i].a, kind,
                             additive});
    }
    ++quadsThisFrame_;
}

void EffectBatch::AddDecal(const Decal& decal)
{
    const Transform& t = decal.transform();
    const Vec3 centre = decal.Centre();
    // size is the full extent, so half of it goes to either side of the centre.
    const Vec3 right = t.Right() * (decal.size.x * 0.5f);
    const Vec3 forward = t.Forward() * (decal.size.y * 0.5f);
    const Vec3 corners[4] = {centre - right - forward, centre + right - forward, centre + right + forward,
                             centre - right + forward};
    const Rgba colours[4] = {decal.colour, decal.colour, decal.colour, decal.colour};
    // Kind 0 is a particle and 1 a trail, so decal kinds start at 2.
    Quad(corners, colours, 2.0f + static_cast<float>(static_cast<int>(decal.kind)), 0.0f);
}

void EffectBatch::AddTrail(const Trail& trail, const Vec3& eye)
{
    const int count = trail.PointCount();
    // One point has no direction, and count - 1 would be a division by zero below.
    if (count < 2) {
        return;
    }
    // Half the ribbon's width at point i, as a vector across both the path and the line to the
    // eye, which turns the ribbon's face to the viewer. The path's direction runs between the
    // neighbouring points, or from the point itself at either end. Point 0 is the oldest and takes
    // the end width: with 5 points and widths 0.04 to 0, point 1 is 0.01 wide.
    const auto sideAt = [&](int i, float& width, Rgba& colour) {
        const float along = static_cast<float>(i) / static_cast<float>(count - 1);
        width = trail.endWidth + (trail.startWidth - trail.endWidth) * along;
        colour = Rgba::Lerp(trail.endColour, trail.startColour, along);
        const Vec3& p = trail.PointAt(i).position;
        const Vec3 direction = trail.PointAt(std::min(i + 1, count - 1)).position - trail.PointAt(std::max(i - 1, 0)).position;
        return direction.Cross(eye - p).Normalized() * (width * 0.5f);
    };
    float width = 0.0f;
    Rgba colourA;
    Vec3 sideA = sideAt(0, width, colourA);
    for (int i = 1; i < count; ++i) {
        Rgba colourB;
        const Vec3 sideB = sideAt(i, width, colourB);
        const Vec3& a = trail.PointAt(i - 1).position;
        const Vec3& b = trail.PointAt(i).position;
        const Vec3 corners[4] = {a - sideA, b - sideB, b + sideB, a + sideA};
        const Rgba colours[4] = {colourA, colourB, colourB, colourA};
        Quad(corners, colours, 1.0f, 0.0f);
        // The next quad starts on the edge this one ended on, so the ribbon has no gaps at its
        // bends.
        sideA = sideB;
        colourA = colourB;
    }
}

void EffectBatch::AddParticles(const ParticleEffect& effect, const Vec3& right, const Vec3& up)
{
    // Carried in the vertices, so particles that add light and those that cover can share one
    // draw.
    const float additive = effect.additive ? 1.0f : 0.0f;
    for (const ParticleEffect::Particle& p : effect.Particles()) {
        const float half = effect.SizeOf(p) * 0.5f;
        // A particle shrunk to nothing would only use up a quad.
        if (half <= 0.0f) {
            continue;
        }
        const Rgba colour = effect.ColourOf(p);
        const Vec3 r = right * half;
        const Vec3 u = up * half;
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        const Rgba colours[4] = {colour, colour, colour, colour};
        Quad(corners, colours, 0.0f, additive);
    }
}

void EffectBatch::Upload()
{
    if (vertices_.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers_.VertexBuffer());
    // A fresh store of just the bytes used: the driver need not wait for the last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
}

void EffectBatch::DrawDecals() const { Draw(0, decalQuads_); }

void EffectBatch::DrawOthers() const { Draw(decalQuads_, quadsThisFrame_ - decalQuads_); }

// A quad is six indices of two bytes, so starting at quad 10 skips 120 bytes.
void EffectBatch::Draw(int firstQuad, int count) const
{
    if (count <= 0) {
        return;
    }
    glBindVertexArray(buffers_.VertexArray());
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT,
                   Offset(static_cast<std::size_t>(firstQuad) * 6 * sizeof(std::uint16_t)));
    // Unbound so that later buffer bindings do not change this vertex array.
    glBindVertexArray(0);
}

} // namespace zv
