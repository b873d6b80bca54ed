/*
 * Compiles the one sprite shader pair once per shape, with a prelude line that sets SPRITE_MODE to
 * the shape's index, and keeps each program with its uniform locations. Build must succeed before
 * SetScreen or Use, which work on what it stored.
 */
#include "platform/render/gl/SpritePrograms.h"

#include "platform/render/gl/Shaders.h"

#include <epoxy/gl.h>

namespace zv {

bool SpritePrograms::Build(std::string& error)
{
    for (int shape = 0; shape < kShapes; ++shape) {
        Entry& entry = entries_[static_cast<std::size_t>(shape)];
        const std::string prelude = "#define SPRITE_MODE " + std::to_string(shape) + "\n";
        if (!entry.program.Build("sprite " + std::to_string(shape), shaders::kSpriteVertex, shaders::kSpriteFragment,
                                 error, prelude)) {
            return false;
        }
        entry.screen = entry.program.Uniform("uScreen");
        entry.font = entry.program.Uniform("uFont");
    }
    return true;
}

void SpritePrograms::Release()
{
    for (Entry& entry : entries_) {
        entry.program.Release();
    }
}

void SpritePrograms::SetScreen(Vec2 screen, int fontUnit) const
{
    for (const Entry& entry : entries_) {
        // glUniform calls write to the current program, so each one is bound in turn.
        entry.program.Use();
        glUniform2f(entry.screen, screen.x, screen.y);
        if (entry.font >= 0) {
            glUniform1i(entry.font, fontUnit);
        }
    }
}

void SpritePrograms::Use(SpriteMode mode) const
{
    const int shape = static_cast<int>(mode);
    // A mode past Radial has no entry and falls back to program 0, which keeps the index inside
    // the array.
    entries_[static_cast<std::size_t>(shape < kShapes ? shape : 0)].program.Use();
}

} // namespace zv
