#pragma once

#include "platform/core/Vec2.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/render/gl/SpriteMode.h"

#include <array>
#include <string>

namespace zv {

// One sprite program for each shape but the blood, which has its own: the software rasteriser runs
// every branch of a shader for every pixel, so an uber-shader made each HUD pixel pay for all shapes.
class SpritePrograms {
public:
    static constexpr int kShapes = static_cast<int>(SpriteMode::Radial) + 1;

    bool Build(std::string& error);
    void Release();
    // The target's size in pixels, and the font's texture unit, for every program.
    void SetScreen(Vec2 screen, int fontUnit) const;
    void Use(SpriteMode mode) const;

private:
    struct Entry {
        ShaderProgram program;
        int screen = -1;
        int font = -1;
    };
    std::array<Entry, kShapes> entries_;
};

} // namespace zv
