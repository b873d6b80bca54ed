#pragma once

#include "platform/core/Vec3.h"
#include "platform/render/Rgba.h"

#include <cstddef>
#include <vector>

namespace zv {

class Decal;
class ParticleEffect;
class Trail;

// Particles, trail ribbons and decals as world-space quads in one reused buffer, drawn with the
// effect shader in one call per kMaxQuads.
class EffectBatch {
public:
    static constexpr std::size_t kMaxQuads = 16384;

    EffectBatch() = default;
    ~EffectBatch();
    EffectBatch(const EffectBatch&) = delete;
    EffectBatch& operator=(const EffectBatch&) = delete;

    void Create();
    void Release();

    void Begin();
    void AddDecal(const Decal& decal);
    void AddTrail(const Trail& trail, const Vec3& eye);
    // Camera-facing squares; `right` and `up` are the camera's axes.
    void AddParticles(const ParticleEffect& effect, const Vec3& right, const Vec3& up);
    // Draws what was added; the effect program must be in use.
    void Flush();
    int QuadCount() const { return quadsThisFrame_; }

private:
    struct Vertex {
        float x, y, z, u, v;
        float r, g, b, a;
        float kind, additive;
    };

    void Quad(const Vec3 (&corners)[4], const Rgba (&colours)[4], float kind, float additive, float vMin = 0.0f,
              float vMax = 1.0f);

    std::vector<Vertex> vertices_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    int quadsThisFrame_ = 0;
};

} // namespace zv
