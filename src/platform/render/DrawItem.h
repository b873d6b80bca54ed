#pragma once

#include <array>
#include <cstdint>

namespace zv {

class Mesh;
class MeshRenderer;

// One mesh to draw this frame, with what the draw list decided for it.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    float depth = 0.0f;     // of the bounds' centre along the view
    int pattern = 0;
    int program = 0;        // MeshProgramKey: shading, then pattern
    std::array<std::uint32_t, 2> lamps{};   // LampList's words
    bool blended = false;
    bool vertexLit = false;
};

} // namespace zv
