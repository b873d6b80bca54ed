#pragma once

#include "platform/core/Vec2.h"
#include "platform/render/gl/QuadBuffers.h"
#include "platform/core/PixelRect.h"
#include "platform/core/Rgba.h"
#include "platform/render/gl/SpriteMode.h"

#include <array>
#include <cstddef>
#include <vector>

namespace zv {

class SpritePrograms;

// Screen-space quads in pixels, collected into one reused buffer and drawn with the sprite shader
// in as few calls as the capacity allows. Quads are clipped on the CPU, uv included.
class SpriteBatch {
public:
    struct Quad {
        PixelRect rect;
        Vec2 uvMin{0.0f, 0.0f};
        Vec2 uvMax{1.0f, 1.0f};
        Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
        std::array<float, 4> params{0.0f, 0.0f, 0.0f, 0.0f};
        SpriteMode mode = SpriteMode::Solid;
    };

    // A frame with more is drawn in further calls. The buffer lives twice, here and in the driver, so
    // its size counts against the memory figure.
    static constexpr std::size_t kMaxQuads = 2048;

    SpriteBatch() = default;
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void Create();
    void Release();

    // Starts a frame's worth of quads for a target of `screen` pixels. With `programs`, each run of
    // quads of one shape is drawn with its shape's program; without, all with the one in use.
    void Begin(Vec2 screen, const SpritePrograms* programs = nullptr);
    void Add(const Quad& quad);
    void Add(const Quad& quad, const PixelRect& clip);
    // A line `width` pixels thick from a to b.
    void Line(Vec2 a, Vec2 b, float width, Rgba colour);

    // Keeps the points where Dot(normal, p) + offset >= 0.
    struct HalfPlane {
        Vec2 normal;
        float offset;
    };
    // An intersection of half-planes (a rectangle, perhaps cut further by a radial fill's wedge)
    // that triangles are clipped to on the CPU.
    struct ConvexClip {
        static constexpr int kMaxPlanes = 6;
        std::array<HalfPlane, kMaxPlanes> planes{};
        int count = 0;

        static ConvexClip Rect(const PixelRect& rect);
        void Add(HalfPlane plane);
    };
    struct Triangle {
        std::array<Vec2, 3> points;
        std::array<Vec2, 3> uvs{};
        Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
        std::array<float, 4> params{0.0f, 0.0f, 0.0f, 0.0f};
        SpriteMode mode = SpriteMode::Solid;
    };
    void Add(const Triangle& triangle, const ConvexClip& clip);
    // Draws what was added, in the order added.
    void Flush();
    int DrawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float p0, p1, p2, p3;
        float mode;
    };

    void Push(const Vertex (&corners)[4]);
    Vertex Corner(Vec2 point, Vec2 uv, const Triangle& style) const;

    std::vector<Vertex> vertices_;
    QuadBuffers buffers_;
    int drawCalls_ = 0;
    const SpritePrograms* programs_ = nullptr;
};

} // namespace zv
