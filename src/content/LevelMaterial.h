#pragma once

#include "platform/render/MeshRenderer.h"

#include <optional>
#include <string>
#include <string_view>

namespace zv {

// What a level block is made of, as its file's "texture" names it: the pattern its surface shows
// and how finely that pattern is laid, so that bricks, stones and boards keep their own sizes.
struct LevelMaterial {
    SurfaceTexture texture = SurfaceTexture::Plain;
    float textureScale = 0.5f;  // pattern repeats per world unit

    // None for a name no material has; the empty name is plain.
    static std::optional<LevelMaterial> Named(std::string_view name);
    // The names a level file may use, quoted and listed for a message.
    static std::string Names();
};

} // namespace zv
