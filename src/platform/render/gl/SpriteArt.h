#pragma once

#include "platform/render/gl/SpriteBatch.h"
#include "platform/core/PixelRect.h"

#include <string_view>

namespace zv {

// The game's named sprites drawn from shapes, so no image files ship: `flag_<country>`, the rank
// insignia `rank_01` (lowest) to `rank_10`, `coin`, `medal` and `badge`. Colours are true colours
// multiplied by the tint, so a white tint shows them as designed.
class SpriteArt {
public:
    static bool Knows(std::string_view name);
    // Draws `name` over `rect`, clipped to `clip`; false (and nothing drawn) for an unknown name.
    static bool Draw(SpriteBatch& batch, std::string_view name, const PixelRect& rect, Rgba tint,
                     const SpriteBatch::ConvexClip& clip);
    // 1-10 for a rank insignia's name, otherwise 0.
    static int RankIndex(std::string_view name);
};

} // namespace zv
