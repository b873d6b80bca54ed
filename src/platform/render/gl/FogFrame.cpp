/*
 * Packs the fog settings and the frame's eye, drift and time into the values the shaders take.
 * Missing or disabled settings leave the mode at 0.
 */
#include "platform/render/gl/FogFrame.h"

#include "platform/render/FogSettings.h"

namespace zv {

FogFrame FogFrame::Of(const FogSettings* settings, const Vec3& eye, float drift, float time)
{
    FogFrame frame;
    frame.eye = eye;
    frame.drift = drift;
    frame.time = time;
    float mode = 0.0f;
    if (settings != nullptr && settings->enabled) {
        mode = settings->mode == FogMode::Linear ? 1.0f : 2.0f;
        frame.colour = {settings->colour.r, settings->colour.g, settings->colour.b};
    }
    // A start of 10 and an end of 30 give an inverse range of 0.05, which spares the shaders a
    // division.
    const float start = settings != nullptr ? settings->start : 0.0f;
    const float end = settings != nullptr ? settings->end : 1.0f;
    // A fog that ends where it starts is a wall at that distance.
    const float inverseRange = end > start ? 1.0f / (end - start) : 1e6f;
    frame.shape = {start, inverseRange, settings != nullptr ? settings->density : 0.0f, mode};
    return frame;
}

} // namespace zv
