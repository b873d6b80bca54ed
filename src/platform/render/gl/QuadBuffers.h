#pragma once

#include <cstddef>
#include <span>

namespace zv {

// A vertex array for up to `maxQuads` quads whose corners are streamed every frame, with the fixed
// two-triangle index pattern uploaded once. Needs a current OpenGL context.
class QuadBuffers {
public:
    struct Attribute {
        unsigned location;
        int components;      // floats
        std::size_t offset;  // bytes into a vertex
    };

    QuadBuffers() = default;
    QuadBuffers(const QuadBuffers&) = delete;
    QuadBuffers& operator=(const QuadBuffers&) = delete;
    ~QuadBuffers() { Release(); }

    void Create(std::size_t maxQuads, std::size_t vertexBytes, std::span<const Attribute> attributes);
    void Release();

    unsigned VertexArray() const { return vao_; }
    unsigned VertexBuffer() const { return vbo_; }

private:
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
};

} // namespace zv
