/*
 * Bakes the embedded font's glyphs into one atlas and turns code points into textured quads and
 * pen advances. Build packs the ranges of kCodeRanges and lays the glyphs out in one flat array,
 * where Slot finds them by range. Build has to succeed before glyphs are asked for, because
 * GlyphFor indexes that array. DecodeUtf8 stands apart and supplies code points from text.
 */
#include "platform/render/gl/FontAtlas.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <array>

namespace zv {
namespace {

// Both ends belong to the range.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Printable ASCII, Latin-1, Latin Extended-A, dashes, quotes, the ellipsis and the replacement mark.
constexpr std::array<CodeRange, 6> kCodeRanges{{
    {0x20, 0x7E},
    {0xA0, 0x17F},
    {0x2013, 0x2014},
    {0x2018, 0x201E},
    {0x2026, 0x2026},
    {0xFFFD, 0xFFFD},
}};

} // namespace

// Reads one code point and moves index past it; index must be inside the text on entry. Broken
// input gives the replacement mark and still consumes at least one byte, so a loop over the text
// ends.
char32_t DecodeUtf8(std::string_view text, std::size_t& index)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index++);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (index >= text.size() || (byte(index) & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed and is read next as a lead of its
            // own.
            return 0xFFFD;
        }
        // Six bits per following byte: C3 A9 starts as 3, and 3 * 64 + 41 is 233, the e with an
        // acute accent.
        value = (value << 6) | (byte(index++) & 0x3F);
    }
    return value;
}

bool FontAtlas::Build(std::string& error)
{
    const std::span<const unsigned char> font = EmbeddedFontBytes();
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)) == 0) {
        error = "the embedded font is not a TrueType font";
        return false;
    }
    pixels_.assign(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0);

    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> packRanges;
    packed.reserve(kCodeRanges.size());
    int slot = 0;
    for (const CodeRange& r : kCodeRanges) {
        const int count = static_cast<int>(r.last - r.first) + 1;
        // Slots run on from range to range: ASCII has 95 glyphs in slots 0 to 94, so 0xA0 gets
        // slot 95.
        ranges_.push_back({r.first, count, slot});
        slot += count;
        packed.emplace_back(static_cast<std::size_t>(count));
        stbtt_pack_range range{};
        range.font_size = kBakePixels;
        range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        range.num_chars = count;
        // The packer writes through this pointer later, so the range's vector must keep its size
        // until packing is done.
        range.chardata_for_range = packed.back().data();
        packRanges.push_back(range);
    }

    stbtt_pack_context pack;
    // A stride of 0 means tightly packed rows, and the 2 pixels of padding keep filtering from
    // picking up a neighbouring glyph.
    if (stbtt_PackBegin(&pack, pixels_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr) == 0) {
        error = "cannot start packing the glyph atlas";
        return false;
    }
    const int packedAll = stbtt_PackFontRanges(&pack, font.data(), 0, packRanges.data(),
                                               static_cast<int>(packRanges.size()));
    stbtt_PackEnd(&pack);
    if (packedAll == 0) {
        error = "the glyphs do not fit the " + std::to_string(kAtlasSize) + " pixel atlas";
        return false;
    }

    const float inverse = 1.0f / static_cast<float>(kAtlasSize);
    glyphs_.clear();
    glyphs_.reserve(static_cast<std::size_t>(slot));
    // Same order as the slots were handed out in, which makes a slot an index into glyphs_.
    for (const auto& range : packed) {
        for (const stbtt_packedchar& c : range) {
            glyphs_.push_back({c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 * inverse, c.y0 * inverse, c.x1 * inverse,
                               c.y1 * inverse, c.xadvance});
        }
    }
    // The question mark lies in the ASCII range, so the fallback is a valid slot either way.
    fallback_ = Slot(0xFFFD) >= 0 && HasGlyph(0xFFFD) ? Slot(0xFFFD) : Slot('?');

    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    ascent_ = static_cast<float>(ascent) * scale;
    // The font gives its descent as a negative number; here it is kept as a positive depth below
    // the baseline.
    descent_ = static_cast<float>(-descent) * scale;
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;
    return true;
}

// For 'A', 0x41 less 0x20 gives slot 33. Code points outside the ranges give -1.
int FontAtlas::Slot(char32_t codePoint) const
{
    for (const Range& r : ranges_) {
        if (codePoint >= r.first && codePoint < r.first + static_cast<char32_t>(r.count)) {
            return r.slot + static_cast<int>(codePoint - r.first);
        }
    }
    return -1;
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t codePoint) const
{
    const int slot = Slot(codePoint);
    return glyphs_[static_cast<std::size_t>(slot >= 0 ? slot : fallback_)];
}

// Scales the baked glyph to size and places it at the pen. Returns false for a code point outside
// the ranges, with the quad and advance of the fallback glyph filled in all the same.
bool FontAtlas::GlyphQuad(char32_t codePoint, float size, float penX, float baseline, Quad& out, float& advance) const
{
    const Glyph& g = GlyphFor(codePoint);
    const float k = size / kBakePixels;
    advance = g.advance * k;
    // Baked offsets grow downwards and the quad's y upwards, so the two swap and v1 goes with the
    // lower edge. Offsets of -20 and 4 at half scale on baseline 100 span 98 to 110.
    out = {penX + g.x0 * k, baseline - g.y1 * k, penX + g.x1 * k, baseline - g.y0 * k, g.u0, g.v1, g.u1, g.v0};
    return Slot(codePoint) >= 0;
}

float FontAtlas::Advance(char32_t codePoint, float size) const { return GlyphFor(codePoint).advance * size / kBakePixels; }

} // namespace zv
