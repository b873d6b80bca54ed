#pragma once

namespace zv {

// The shape a sprite quad draws; the blood overlay has a program of its own.
enum class SpriteMode { Solid = 0, Glyph = 1, Disc = 2, Radial = 3, Blood = 4 };

} // namespace zv
