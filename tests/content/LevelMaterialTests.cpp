/*
 * Checks the lookup from a material name in a level file to a surface pattern and its texture
 * scale, and that unlisted names give no material. The table repeats the expected figures, so
 * retuning a scale means changing it here too.
 */
#include "content/LevelMaterial.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(LevelMaterial, EachNameALevelFileUsesGivesItsPatternAtItsOwnSize)
{
    struct Case {
        const char* name;
        SurfaceTexture texture;
        float textureScale;
    };
    // "flagstones" and "slab" share one pattern and differ only in scale, 0.9 against 0.3, so the
    // texture alone does not identify a material.
    const Case cases[] = {
        {"", SurfaceTexture::Plain, 0.5f},
        {"noise", SurfaceTexture::Noise, 0.5f},
        {"stripes", SurfaceTexture::Stripes, 0.5f},
        {"checker", SurfaceTexture::Checker, 0.5f},
        {"bricks", SurfaceTexture::Bricks, 2.2f},
        {"planks", SurfaceTexture::Planks, 1.0f},
        {"stone", SurfaceTexture::Stone, 1.1f},
        {"metal", SurfaceTexture::Metal, 0.8f},
        {"earth", SurfaceTexture::Earth, 0.8f},
        {"grass", SurfaceTexture::Grass, 0.6f},
        {"bones", SurfaceTexture::Bones, 1.5f},
        {"flagstones", SurfaceTexture::Flagstones, 0.9f},
        {"slab", SurfaceTexture::Flagstones, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<LevelMaterial> material = LevelMaterial::Named(c.name);
        ASSERT_TRUE(material.has_value());
        EXPECT_EQ(material->texture, c.texture);
        EXPECT_FLOAT_EQ(material->textureScale, c.textureScale);
        // The empty name gives the plain surface but is not looked for in Names().
        if (*c.name != '\0') {
            EXPECT_NE(LevelMaterial::Names().find(std::string("\"") + c.name + "\""), std::string::npos);
        }
    }
}

TEST(LevelMaterial, NamesNoMaterialHasAreRefused)
{
    // Matching is exact: capitals, a missing letter or a leading space are refused. "plain" is
    // refused too, since that surface is reached through the empty name.
    for (const char* name : {"Bricks", "brick", "marble", " stone", "plain"}) {
        EXPECT_FALSE(LevelMaterial::Named(name).has_value()) << name;
    }
}

} // namespace
} // namespace zv
