#pragma once

namespace zv {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic };

// Maps linear progress in [0, 1] to eased progress; 0 and 1 map to themselves.
constexpr float Evaluate(Ease ease, float t)
{
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    }
    return t;
}

} // namespace zv
