/*
 * Creates a vertex array with a streamed corner buffer and a fixed index buffer, and deletes them
 * together.
 */
#include "platform/render/gl/QuadBuffers.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace zv {

void QuadBuffers::Create(std::size_t maxQuads, std::size_t vertexBytes, std::span<const Attribute> attributes)
{
    std::vector<std::uint16_t> indices;
    indices.reserve(maxQuads * 6);
    for (std::size_t q = 0; q < maxQuads; ++q) {
        // The indices are 16 bits wide, so maxQuads may be at most 16384, whose last corner is
        // 65535. Quad 2 starts at corner 8 and gets 8, 9, 10, 8, 10, 11.
        const auto base = static_cast<std::uint16_t>(q * 4);
        for (const std::uint16_t corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(base + corner));
        }
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Reserves room for the corners without filling it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(maxQuads * 4 * vertexBytes), nullptr, GL_STREAM_DRAW);
    // The vertex array records this binding, so it must be bound at this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(vertexBytes),
                              reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);
}

// Clearing the names lets the destructor follow an explicit Release without deleting twice.
void QuadBuffers::Release()
{
    if (vao_ != 0) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        vao_ = vbo_ = ibo_ = 0;
    }
}

} // namespace zv
