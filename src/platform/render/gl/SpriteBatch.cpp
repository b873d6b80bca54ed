/*
 * Gathers coloured quads in a CPU-side vertex list and draws them with OpenGL in the order they
 * came. After Create, a frame goes Begin, any number of Add and Line calls, then Flush; the shapes
 * all end in Push, which flushes early when the list is full. Rectangles are clipped by trimming
 * their uv range, triangles by cutting them against half-planes and packing the result back into
 * quads.
 */
#include "platform/render/gl/SpriteBatch.h"

#include "platform/render/gl/SpritePrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zv {

SpriteBatch::~SpriteBatch() { Release(); }

void SpriteBatch::Create()
{
    // Room for 2048 quads, or 8192 vertices. Push flushes before going past that, so adding does
    // not reallocate, and the vertex numbers fit the 16-bit indices Flush draws with.
    vertices_.reserve(kMaxQuads * 4);
    static constexpr QuadBuffers::Attribute kLayout[] = {
        QuadBuffers::Attribute{0, 2, offsetof(Vertex, x)},
        QuadBuffers::Attribute{1, 2, offsetof(Vertex, u)},
        QuadBuffers::Attribute{2, 4, offsetof(Vertex, r)},
        QuadBuffers::Attribute{3, 4, offsetof(Vertex, p0)},
        QuadBuffers::Attribute{4, 1, offsetof(Vertex, mode)}};
    buffers_.Create(kMaxQuads, sizeof(Vertex), kLayout);
}

void SpriteBatch::Release() { buffers_.Release(); }

void SpriteBatch::Begin(Vec2 /*screen*/, const SpritePrograms* programs)
{
    // Quads not yet flushed are dropped undrawn. `programs` is kept as a bare pointer and must
    // stay valid until the frame's last Flush.
    vertices_.clear();
    drawCalls_ = 0;
    programs_ = programs;
}

void SpriteBatch::Push(const Vertex (&corners)[4])
{
    // Drawing can therefore happen in the middle of an Add, so the GL state the quads need has to
    // be set before they are added, not just before the final Flush.
    if (vertices_.size() + 4 > kMaxQuads * 4) {
        Flush();
    }
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
}

void SpriteBatch::Add(const Quad& q)
{
    const float mode = static_cast<float>(static_cast<int>(q.mode));
    const auto& p = q.params;
    const Rgba& c = q.colour;
    const Vertex corners[4] = {
        {q.rect.min.x, q.rect.min.y, q.uvMin.x, q.uvMin.y, c.r, c.g, c.b, c.a, p[0], p[1], p[2], p[3], mode},
        {q.rect.max.x, q.rect.min.y, q.uvMax.x, q.uvMin.y, c.r, c.g, c.b, c.a, p[0], p[1], p[2], p[3], mode},
        {q.rect.max.x, q.rect.max.y, q.uvMax.x, q.uvMax.y, c.r, c.g, c.b, c.a, p[0], p[1], p[2], p[3], mode},
        {q.rect.min.x, q.rect.max.y, q.uvMin.x, q.uvMax.y, c.r, c.g, c.b, c.a, p[0], p[1], p[2], p[3], mode},
    };
    Push(corners);
}

void SpriteBatch::Add(const Quad& quad, const PixelRect& clip)
{
    const PixelRect& r = quad.rect;
    if (r.min.x >= clip.min.x && r.min.y >= clip.min.y && r.max.x <= clip.max.x && r.max.y <= clip.max.y) {
        Add(quad);
        return;
    }
    const PixelRect cut = r.Intersection(clip);
    // Drops quads that miss the clip or just touch it; the checks on r also keep the divisions
    // below from dividing by zero.
    if (cut.Width() <= 0.0f || cut.Height() <= 0.0f || r.Width() <= 0.0f || r.Height() <= 0.0f) {
        return;
    }
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    Quad clipped = quad;
    clipped.rect = cut;
    // Moves the uv by the same fraction as the edge: with x from 0 to 100, uv from 0 to 1 and a
    // clip starting at 25, uvMin.x becomes 0.25.
    clipped.uvMin = {lerp(quad.uvMin.x, quad.uvMax.x, (cut.min.x - r.min.x) / r.Width()),
                     lerp(quad.uvMin.y, quad.uvMax.y, (cut.min.y - r.min.y) / r.Height())};
    clipped.uvMax = {lerp(quad.uvMin.x, quad.uvMax.x, (cut.max.x - r.min.x) / r.Width()),
                     lerp(quad.uvMin.y, quad.uvMax.y, (cut.max.y - r.min.y) / r.Height())};
    Add(clipped);
}

void SpriteBatch::Line(Vec2 a, Vec2 b, float width, Rgba colour)
{
    const Vec2 along = (b - a).Normalized();
    const Vec2 side = Vec2{-along.y, along.x} * (width * 0.5f);
    const Vertex corners[4] = {
        {a.x - side.x, a.y - side.y, 0, 0, colour.r, colour.g, colour.b, colour.a, 0, 0, 0, 0, 0},
        {b.x - side.x, b.y - side.y, 1, 0, colour.r, colour.g, colour.b, colour.a, 0, 0, 0, 0, 0},
        {b.x + side.x, b.y + side.y, 1, 1, colour.r, colour.g, colour.b, colour.a, 0, 0, 0, 0, 0},
        {a.x + side.x, a.y + side.y, 0, 1, colour.r, colour.g, colour.b, colour.a, 0, 0, 0, 0, 0},
    };
    Push(corners);
}

SpriteBatch::ConvexClip SpriteBatch::ConvexClip::Rect(const PixelRect& rect)
{
    ConvexClip clip;
    // The normals point inwards: for x from 10 to 50 the first two planes keep x - 10 >= 0 and 50
    // - x >= 0.
    clip.Add({{1.0f, 0.0f}, -rect.min.x});
    clip.Add({{-1.0f, 0.0f}, rect.max.x});
    clip.Add({{0.0f, 1.0f}, -rect.min.y});
    clip.Add({{0.0f, -1.0f}, rect.max.y});
    return clip;
}

void SpriteBatch::ConvexClip::Add(HalfPlane plane)
{
    // A plane past the sixth is ignored; the polygon arrays in the triangle Add are sized for six.
    if (count < kMaxPlanes) {
        planes[static_cast<std::size_t>(count++)] = plane;
    }
}

SpriteBatch::Vertex SpriteBatch::Corner(Vec2 point, Vec2 uv, const Triangle& style) const
{
    const Rgba& c = style.colour;
    const auto& p = style.params;
    return {point.x, point.y, uv.x, uv.y, c.r, c.g, c.b, c.a, p[0], p[1], p[2], p[3],
            static_cast<float>(static_cast<int>(style.mode))};
}

void SpriteBatch::Add(const Triangle& triangle, const ConvexClip& clip)
{
    // Each plane adds at most one vertex to the convex polygon.
    constexpr std::size_t kMaxVertices = 3 + ConvexClip::kMaxPlanes;
    std::array<Vec2, kMaxVertices> points{};
    std::array<Vec2, kMaxVertices> uvs{};
    std::array<Vec2, kMaxVertices> nextPoints{};
    std::array<Vec2, kMaxVertices> nextUvs{};
    std::size_t count = 3;
    for (std::size_t i = 0; i < 3; ++i) {
        points[i] = triangle.points[i];
        uvs[i] = triangle.uvs[i];
    }
    // Cuts the polygon by one plane at a time (Sutherland-Hodgman), the uvs in step with the
    // points, and stops once fewer than three corners are left.
    for (int k = 0; k < clip.count && count >= 3; ++k) {
        const HalfPlane& plane = clip.planes[static_cast<std::size_t>(k)];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = (i + 1) % count;
            const float di = plane.normal.Dot(points[i]) + plane.offset;
            const float dj = plane.normal.Dot(points[j]) + plane.offset;
            if (di >= 0.0f) {
                nextPoints[kept] = points[i];
                nextUvs[kept++] = uvs[i];
            }
            if ((di >= 0.0f) != (dj >= 0.0f)) {
                // One of di and dj is negative and the other is not, so their difference is not
                // zero. di = 3 and dj = -1 give t = 0.75, where the edge meets the plane.
                const float t = di / (di - dj);
                nextPoints[kept] = points[i] + (points[j] - points[i]) * t;
                nextUvs[kept++] = uvs[i] + (uvs[j] - uvs[i]) * t;
            }
        }
        count = kept;
        points = nextPoints;
        uvs = nextUvs;
    }
    // A fan from the first vertex, two triangles to a quad; an odd one out repeats its last corner.
    for (std::size_t i = 1; i + 1 < count; i += 2) {
        // Five corners give the quads 0-1-2-3 and 0-3-4-4; a lone triangle gives 0-1-2-2.
        const std::size_t last = std::min(i + 2, count - 1);
        const Vertex corners[4] = {Corner(points[0], uvs[0], triangle), Corner(points[i], uvs[i], triangle),
                                   Corner(points[i + 1], uvs[i + 1], triangle),
                                   Corner(points[last], uvs[last], triangle)};
        Push(corners);
    }
}

void SpriteBatch::Flush()
{
    if (vertices_.empty()) {
        return;
    }
    glBindVertexArray(buffers_.VertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, buffers_.VertexBuffer());
    // A fresh store of just the bytes used: the driver need not wait for the last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const std::size_t quads = vertices_.size() / 4;
    std::size_t first = 0;
    while (first < quads) {
        std::size_t end = quads;
        if (programs_ != nullptr) {
            // The four corners of a quad share one mode, so the first stands for it. Runs are not
            // sorted, which keeps the painting order: Solid, Solid, Disc, Solid takes three calls.
            const float mode = vertices_[first * 4].mode;
            end = first + 1;
            while (end < quads && vertices_[end * 4].mode == mode) {
                ++end;
            }
            programs_->Use(static_cast<SpriteMode>(static_cast<int>(mode)));
        }
        // A byte offset into the index buffer, with six 16-bit indices to a quad: quad 3 starts at
        // 36.
        const auto offset = static_cast<std::uintptr_t>(first * 6 * sizeof(std::uint16_t));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - first) * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(offset));
        ++drawCalls_;
        first = end;
    }
    glBindVertexArray(0);
    vertices_.clear();
}

} // namespace zv
