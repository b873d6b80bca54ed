#pragma once

#include "platform/core/Vec3.h"
#include "platform/core/Rgba.h"
#include "platform/render/gl/QuadBuffers.h"

#include <cstddef>
#include <vector>

namespace zv {

class Decal;
class ParticleEffect;
class Trail;

// Particles, trail ribbons and decals as world-space quads in one reused buffer, uploaded once a
// frame. Decals come first, so that they and the rest can be drawn by their own programs; quads
// beyond kMaxQuads in a frame are dropped.
class EffectBatch {
public:
    // Every pooled particle (at most about 40 each), trail and decal of a level at once stays below half.
    static constexpr std::size_t kMaxQuads = 8192;

    EffectBatch() = default;
    ~EffectBatch();
    EffectBatch(const EffectBatch&) = delete;
    EffectBatch& operator=(const EffectBatch&) = delete;

    void Create();
    void Release();

    void Begin();
    void AddDecal(const Decal& decal);
    // Decals added so far are the decal range; trails and particles follow.
    void EndDecals() { decalQuads_ = quadsThisFrame_; }
    void AddTrail(const Trail& trail, const Vec3& eye);
    // Camera-facing squares; `right` and `up` are the camera's axes.
    void AddParticles(const ParticleEffect& effect, const Vec3& right, const Vec3& up);
    void Upload();
    // Draws the uploaded decals, or the trails and particles, with the program in use.
    void DrawDecals() const;
    void DrawOthers() const;
    int QuadCount() const { return quadsThisFrame_; }
    int DecalCount() const { return decalQuads_; }

private:
    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
        float kind, additive;
    };

    void Quad(const Vec3 (&corners)[4], const Rgba (&colours)[4], float kind, float additive, float vMin = 0.0f,
              float vMax = 1.0f);

    void Draw(int firstQuad, int count) const;

    std::vector<Vertex> vertices_;
    QuadBuffers buffers_;
    int quadsThisFrame_ = 0;
    int decalQuads_ = 0;
};

} // namespace zv
