#pragma once

#include <cmath>

namespace zv {

// An angle in degrees brought into [0, 360): a heading or an Euler angle as it is stored.
// NaN stays NaN.
inline float WrapDegrees0To360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative angle lands on 360 once rounded.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// An angle in degrees brought into [-180, 180): the shorter turn from one heading to another.
// NaN stays NaN.
inline float WrapDegreesMinus180To180(float degrees)
{
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    return (degrees < 0.0f ? degrees + 360.0f : degrees) - 180.0f;
}

} // namespace zv
