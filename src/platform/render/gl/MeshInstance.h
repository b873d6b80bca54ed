#pragma once

#include <array>
#include <cstdint>

namespace zv {

// What the mesh shaders read per instance (attribute locations 3 to 10), packed for one buffer.
struct MeshInstance {
    std::array<float, 16> model;
    std::array<float, 4> colour;
    std::array<float, 4> emissive;  // rgb, the rim's red
    std::array<float, 4> surface;   // pattern, texture scale, the rim's green and blue
    // The frame's lamps that reach this instance, four bits each from the lowest, ended by a 0.
    std::array<std::uint32_t, 2> lamps;
};

} // namespace zv
