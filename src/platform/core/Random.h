#pragma once

#include "platform/core/Vec3.h"

#include <cstdint>
#include <random>

namespace zv {

// The engine's shared generator. Only the engine seeds it, so a headless run repeats from its seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform integer in [lo, hi); lo when the range is empty.
    int Range(int lo, int hi);
    // Uniform point inside the unit sphere.
    Vec3 InsideUnitSphere();

private:
    std::mt19937_64 engine_;
};

} // namespace zv
