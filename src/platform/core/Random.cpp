/*
 * Turns raw draws of the shared engine_ into floats, integers and points. Draws advance that one
 * state, so the order of calls decides what a seed yields.
 */
#include "platform/core/Random.h"

#include <limits>

namespace zv {

float Random::Value()
{
    constexpr auto top = std::numeric_limits<std::uint32_t>::max();
    // Keeps the high 32 bits; dividing by their maximum lets 4294967295 give exactly 1.
    const auto draw = static_cast<std::uint32_t>(engine_() >> 32);
    return static_cast<float>(static_cast<double>(draw) / static_cast<double>(top));
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int lo, int hi)
{
    if (hi <= lo) {
        return lo;
    }
    std::uniform_int_distribution<int> pick(lo, hi - 1);
    return pick(engine_);
}

Vec3 Random::InsideUnitSphere()
{
    // Rejection from the enclosing cube keeps the distribution uniform in volume.
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.LengthSquared() <= 1.0f) {
            return p;
        }
    }
}

} // namespace zv
