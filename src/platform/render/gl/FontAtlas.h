#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The TrueType file compiled into the binary.
std::span<const unsigned char> EmbeddedFontBytes();

// The next code point of UTF-8 text at `index`, which moves past it; malformed bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& index);

// The embedded font rasterised once into a single-channel glyph atlas: Latin-1, Latin Extended-A
// (the letters of every country name) and typographic punctuation. Sizes are in pixels; glyphs are
// baked large and scaled down.
class FontAtlas {
public:
    struct Quad {
        float x0, y0, x1, y1;   // pixels, y up
        float u0, v0, u1, v1;
    };

    static constexpr float kBakePixels = 48.0f;
    static constexpr int kAtlasSize = 1024;

    // Rasterises the glyphs into Pixels(); false with `error` when the font cannot be read.
    bool Build(std::string& error);

    // Glyph of `codePoint` at `size` with its pen at (penX, baseline); false for a code point
    // without a glyph (it is drawn as '?'). `advance` is set either way.
    bool GlyphQuad(char32_t codePoint, float size, float penX, float baseline, Quad& out, float& advance) const;
    float Advance(char32_t codePoint, float size) const;
    float Ascent(float size) const { return ascent_ * size / kBakePixels; }
    float Descent(float size) const { return descent_ * size / kBakePixels; }
    float LineHeight(float size) const { return lineHeight_ * size / kBakePixels; }
    bool HasGlyph(char32_t codePoint) const { return Slot(codePoint) >= 0; }

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Once the texture holds them: a megabyte the glyphs' metrics do not need.
    void ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }

private:
    struct Glyph {
        float x0, y0, x1, y1;   // baked pixels from the pen, y down
        float u0, v0, u1, v1;
        float advance;
    };
    struct Range {
        char32_t first;
        int count;
        int slot;
    };

    int Slot(char32_t codePoint) const;
    const Glyph& GlyphFor(char32_t codePoint) const;

    std::vector<Range> ranges_;
    std::vector<Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int fallback_ = 0;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineHeight_ = 0.0f;
};

} // namespace zv
