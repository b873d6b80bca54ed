/*
 * Turns a sprite name into layers of flat-coloured triangles in a SpriteBatch, painted back to
 * front so that later shapes cover earlier ones. Draw checks the name with Knows, picks a pixel
 * frame and wraps it, with the tint and clip, in a Pen; a painting function then lays out its
 * shapes in unit coordinates. Pen maps them to pixels, applies the tint and hands triangles to the
 * batch, which clips them. Nothing is kept here between calls.
 */
#include "platform/render/gl/SpriteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zv {
namespace {

using Colour = Rgba;

constexpr std::string_view kFlagPrefix = "flag_";
constexpr std::string_view kRankPrefix = "rank_";
// Rank's star layouts stop at four, which is rank 10, so a higher count here needs more layouts
// there or the lookup runs past the table.
constexpr int kRankCount = 10;

constexpr Colour kWhite{0.96f, 0.96f, 0.96f, 1.0f};
constexpr Colour kBlack{0.06f, 0.06f, 0.07f, 1.0f};
constexpr Colour kPlate{0.09f, 0.1f, 0.13f, 1.0f};
constexpr Colour kSilver{0.8f, 0.83f, 0.88f, 1.0f};
constexpr Colour kGold{0.98f, 0.78f, 0.24f, 1.0f};
constexpr Colour kGoldDark{0.7f, 0.48f, 0.1f, 1.0f};
constexpr Colour kGoldDeep{0.82f, 0.6f, 0.14f, 1.0f};
constexpr Colour kGoldLight{1.0f, 0.88f, 0.45f, 1.0f};

// Unit coordinates over the sprite's frame, x right and y up, mapped to pixels; every shape is
// multiplied by the tint and clipped.
class Pen {
public:
    // Keeps references to the batch and the clip, so both must outlive the pen; the frame and tint
    // are copied.
    Pen(SpriteBatch& batch, const PixelRect& frame, Colour tint, const SpriteBatch::ConvexClip& clip)
        : batch_(batch), frame_(frame), tint_(tint), clip_(clip)
    {
    }

    void Box(Vec2 min, Vec2 max, Colour colour) const
    {
        Quad({min, {max.x, min.y}, max, {min.x, max.y}}, {}, colour, SpriteMode::Solid);
    }

    // A parallelogram from edge a0-a1 to the parallel edge b0-b1, softened along those two edges.
    void Band(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, Colour colour) const
    {
        // The corners go round the outline so the sides do not cross. The uv runs from -1 on the a
        // edge to 1 on the b edge, while v stays 0, so the other two sides are not softened.
        Quad({a0, a1, b1, b0}, {Vec2{-1.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, colour,
             SpriteMode::Disc);
    }

    // A disc, or a ring when `inner` (a fraction of the radius) is above zero.
    void Disc(Vec2 centre, float radius, float inner, Colour colour) const
    {
        const Vec2 lo = centre - Vec2{radius, radius};
        const Vec2 hi = centre + Vec2{radius, radius};
        Quad({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, {Vec2{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}},
             colour, SpriteMode::Disc, inner);
    }

    // A five-pointed star, one point up; each half point is softened along its outer edge.
    void Star(Vec2 centre, float radius, Colour colour) const
    {
        constexpr float kInner = 0.42f;
        constexpr float kStep = 3.14159265f / 5.0f;
        // Even points are tips and odd ones notches, going clockwise from straight up. With radius
        // 1, point 0 is (0, 1) and point 1 lies 36 degrees on at distance 0.42; point 10 comes
        // back to point 0 and closes the outline.
        const auto at = [&](int i) {
            const float r = i % 2 == 0 ? radius : radius * kInner;
            const float a = static_cast<float>(i) * kStep;
            return centre + Vec2{std::sin(a), std::cos(a)} * r;
        };
        for (int i = 0; i < 10; ++i) {
            Triangle({centre, at(i), at(i + 1)}, {Vec2{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, colour,
                     SpriteMode::Disc);
        }
    }

    // An upward chevron whose apex is at (0.5, apexY).
    void Chevron(float apexY, float halfWidth, float drop, float thickness, Colour colour) const
    {
        // Two mirrored bands meet at the apex. Their lower edges are the upper ones moved down by
        // `thickness`, so the whole chevron is drop + thickness tall, a sum Rank relies on to
        // centre its stack.
        const Vec2 apex{0.5f, apexY};
        const Vec2 down{0.0f, -thickness};
        for (const float side : {-1.0f, 1.0f}) {
            const Vec2 end{0.5f + side * halfWidth, apexY - drop};
            Band(end, apex, end + down, apex + down, colour);
        }
    }

private:
    Vec2 ToPixels(Vec2 unit) const
    {
        return {frame_.min.x + unit.x * frame_.Width(), frame_.min.y + unit.y * frame_.Height()};
    }

    Colour Tinted(Colour c) const { return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a}; }

    void Triangle(const std::array<Vec2, 3>& unit, const std::array<Vec2, 3>& uvs, Colour colour, SpriteMode mode,
                  float param = 0.0f) const
    {
        SpriteBatch::Triangle t;
        t.points = {ToPixels(unit[0]), ToPixels(unit[1]), ToPixels(unit[2])};
        t.uvs = uvs;
        t.colour = Tinted(colour);
        t.params = {param, 0.0f, 0.0f, 0.0f};
        t.mode = mode;
        batch_.Add(t, clip_);
    }

    void Quad(const std::array<Vec2, 4>& unit, const std::array<Vec2, 4>& uvs, Colour colour, SpriteMode mode,
              float param = 0.0f) const
    {
        // Splits along the diagonal from corner 0 to corner 2, so the corners must be given in
        // order round the outline. Both halves carry the same uv on that diagonal, which keeps the
        // shading continuous across it.
        Triangle({unit[0], unit[1], unit[2]}, {uvs[0], uvs[1], uvs[2]}, colour, mode, param);
        Triangle({unit[0], unit[2], unit[3]}, {uvs[0], uvs[2], uvs[3]}, colour, mode, param);
    }

    SpriteBatch& batch_;
    PixelRect frame_;
    Colour tint_;
    const SpriteBatch::ConvexClip& clip_;
};

// Round sprites keep their shape in a wide or tall rect: the centred square.
PixelRect Square(const PixelRect& rect)
{
    const float side = std::min(rect.Width(), rect.Height());
    const Vec2 half{side * 0.5f, side * 0.5f};
    return {rect.Center() - half, rect.Center() + half};
}

void HorizontalBands(const Pen& pen, std::initializer_list<Colour> topToBottom)
{
    const float height = 1.0f / static_cast<float>(topToBottom.size());
    float top = 1.0f;
    for (const Colour& c : topToBottom) {
        pen.Box({0.0f, top - height}, {1.0f, top}, c);
        top -= height;
    }
}

void VerticalBands(const Pen& pen, std::initializer_list<Colour> leftToRight)
{
    const float width = 1.0f / static_cast<float>(leftToRight.size());
    float left = 0.0f;
    for (const Colour& c : leftToRight) {
        pen.Box({left, 0.0f}, {left + width, 1.0f}, c);
        left += width;
    }
}

// A Nordic cross on a w x h grid: arms `width` cells wide whose upright starts `left` cells in.
void NordicCross(const Pen& pen, float w, float h, float left, float width, Colour colour)
{
    // Centres the level arm in the height. For w = 18, h = 11, left = 5 and width = 3 the bottom
    // is (11 - 3) / 2 = 4, so the arm covers 4/11 to 7/11 and the upright 5/18 to 8/18.
    const float bottom = (h - width) * 0.5f;
    pen.Box({left / w, 0.0f}, {(left + width) / w, 1.0f}, colour);
    pen.Box({0.0f, bottom / h}, {1.0f, (bottom + width) / h}, colour);
}

std::uint32_t Hash(std::string_view text)
{
    // FNV-1a in 32 bits, with unsigned wrap-around. The cast below makes bytes above 127 hash
    // alike whether or not char is signed; changing the hash can repaint the flags that HashedFlag
    // picks.
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

// Any other country: two or three bands, across or upright, in flag colours chosen by the name.
void HashedFlag(const Pen& pen, std::string_view country)
{
    constexpr std::array<Colour, 8> kColours{{{0.8f, 0.1f, 0.15f, 1.0f},
                                              kWhite,
                                              {0.05f, 0.25f, 0.62f, 1.0f},
                                              {0.0f, 0.55f, 0.3f, 1.0f},
                                              {1.0f, 0.8f, 0.1f, 1.0f},
                                              kBlack,
                                              {0.95f, 0.5f, 0.1f, 1.0f},
                                              {0.4f, 0.7f, 0.95f, 1.0f}}};
    // Different bits of one hash settle the first colour, the steps to the next ones, the band
    // count and the direction, so a name keeps the same flag from call to call.
    const std::uint32_t h = Hash(country);
    std::array<Colour, 3> bands{};
    std::uint32_t pick = (h >> 8) % kColours.size();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // The step to the next colour is 1 plus a remainder of 0 to 6, so among 8 entries it
        // cannot come back to the same one: from 6 with remainder 3 it goes to 10 % 8 = 2. The
        // third band may still repeat the first.
        bands[i] = kColours[pick];
        // Never the same colour twice in a row, so every band shows.
        pick = (pick + 1 + (h >> (12 + 4 * i)) % (kColours.size() - 1)) % kColours.size();
    }
    const bool three = ((h >> 3) & 1u) != 0;
    const bool upright = ((h >> 4) & 1u) != 0;
    if (upright) {
        three ? VerticalBands(pen, {bands[0], bands[1], bands[2]}) : VerticalBands(pen, {bands[0], bands[1]});
    } else {
        three ? HorizontalBands(pen, {bands[0], bands[1], bands[2]}) : HorizontalBands(pen, {bands[0], bands[1]});
    }
}

void Flag(const Pen& pen, std::string_view country)
{
    if (country == "estonia") {
        HorizontalBands(pen, {{0.0f, 0.45f, 0.81f, 1.0f}, kBlack, kWhite});
    } else if (country == "finland") {
        pen.Box({0.0f, 0.0f}, {1.0f, 1.0f}, kWhite);
        NordicCross(pen, 18.0f, 11.0f, 5.0f, 3.0f, {0.0f, 0.21f, 0.5f, 1.0f});
    } else if (country == "poland") {
        HorizontalBands(pen, {kWhite, {0.86f, 0.08f, 0.24f, 1.0f}});
    } else if (country == "norway") {
        pen.Box({0.0f, 0.0f}, {1.0f, 1.0f}, {0.73f, 0.05f, 0.18f, 1.0f});
        NordicCross(pen, 22.0f, 16.0f, 6.0f, 4.0f, kWhite);
        NordicCross(pen, 22.0f, 16.0f, 7.0f, 2.0f, {0.0f, 0.13f, 0.36f, 1.0f});
    } else {
        HashedFlag(pen, country);
    }
}

// Three silver chevrons, then three gold bars, then one to four gold stars, on a dark plate
// whose rim turns from silver to gold and doubles at the top ranks.
void Rank(const Pen& pen, int rank)
{
    const Vec2 centre{0.5f, 0.5f};
    const bool enlisted = rank <= 3;
    const Colour rim = enlisted ? kSilver : kGold;
    pen.Disc(centre, 0.49f, 0.0f, kPlate);
    pen.Disc(centre, 0.49f, rank >= 7 ? 0.84f : 0.88f, rim);
    if (rank >= 10) {
        pen.Disc(centre, 0.38f, 0.92f, kGoldDeep);
    }
    if (enlisted) {
        constexpr float kDrop = 0.15f;
        constexpr float kThickness = 0.085f;
        constexpr float kSpacing = 0.13f;
        // From the top apex to the feet of the lowest chevron, centred on 0.5. Rank 3 gives 0.15 +
        // 0.085 + 0.26 = 0.495, so the apexes sit at 0.7475, 0.6175 and 0.4875 and the feet end at
        // 0.2525.
        const float height = kDrop + kThickness + kSpacing * static_cast<float>(rank - 1);
        const float top = 0.5f + height * 0.5f;
        for (int i = 0; i < rank; ++i) {
            pen.Chevron(top - kSpacing * static_cast<float>(i), 0.23f, kDrop, kThickness, kSilver);
        }
    } else if (rank <= 6) {
        const int bars = rank - 3;
        constexpr float kHeight = 0.085f;
        constexpr float kSpacing = 0.14f;
        const float top = 0.5f + (kHeight + kSpacing * static_cast<float>(bars - 1)) * 0.5f;
        for (int i = 0; i < bars; ++i) {
            const float y = top - kSpacing * static_cast<float>(i);
            pen.Box({0.27f, y - kHeight}, {0.73f, y}, kGold);
        }
    } else {
        struct Layout {
            float radius;
            std::array<Vec2, 4> at;
        };
        // Entry n - 1 places n stars, which shrink as they multiply. Slots past the listed points
        // are zero, and the loop below stops before it reaches them.
        constexpr std::array<Layout, 4> kLayouts{{
            {0.24f, {{{0.5f, 0.49f}}}},
            {0.16f, {{{0.335f, 0.5f}, {0.665f, 0.5f}}}},
            {0.14f, {{{0.5f, 0.64f}, {0.345f, 0.38f}, {0.655f, 0.38f}}}},
            {0.12f, {{{0.37f, 0.63f}, {0.63f, 0.63f}, {0.37f, 0.36f}, {0.63f, 0.36f}}}},
        }};
        const int stars = rank - 6;
        const Layout& layout = kLayouts[static_cast<std::size_t>(stars - 1)];
        for (int i = 0; i < stars; ++i) {
            pen.Star(layout.at[static_cast<std::size_t>(i)], layout.radius, kGold);
        }
    }
}

void Coin(const Pen& pen)
{
    const Vec2 centre{0.5f, 0.5f};
    pen.Disc(centre, 0.48f, 0.0f, kGoldDark);
    pen.Disc(centre, 0.41f, 0.0f, kGold);
    pen.Disc(centre, 0.33f, 0.86f, kGoldDeep);
    pen.Star(centre, 0.2f, kGoldDeep);
}

void Medal(const Pen& pen)
{
    constexpr Colour kRed{0.78f, 0.12f, 0.14f, 1.0f};
    constexpr Colour kBlue{0.14f, 0.3f, 0.72f, 1.0f};
    // The blue ribbon mirrors the red one about x = 0.5 and crosses over it. Both end at y = 0.45,
    // behind the medal's disc, which reaches up to 0.67 and so must be drawn after them.
    pen.Band({0.14f, 1.0f}, {0.36f, 0.45f}, {0.4f, 1.0f}, {0.62f, 0.45f}, kRed);
    pen.Band({0.86f, 1.0f}, {0.64f, 0.45f}, {0.6f, 1.0f}, {0.38f, 0.45f}, kBlue);
    const Vec2 centre{0.5f, 0.34f};
    pen.Disc(centre, 0.33f, 0.0f, kGoldDark);
    pen.Disc(centre, 0.26f, 0.0f, kGold);
    pen.Disc({0.44f, 0.4f}, 0.09f, 0.0f, kGoldLight);
}

void Badge(const Pen& pen)
{
    const Vec2 centre{0.5f, 0.5f};
    pen.Disc(centre, 0.49f, 0.0f, {0.15f, 0.36f, 0.76f, 1.0f});
    pen.Disc(centre, 0.49f, 0.84f, kSilver);
    pen.Star({0.5f, 0.47f}, 0.34f, kWhite);
}

} // namespace

int SpriteArt::RankIndex(std::string_view name)
{
    if (!name.starts_with(kRankPrefix)) {
        return 0;
    }
    const std::string_view digits = name.substr(kRankPrefix.size());
    // One or two digits are accepted, so rank_1 and rank_01 both give 1, and the value stays below
    // 100 and cannot overflow.
    if (digits.empty() || digits.size() > 2) {
        return 0;
    }
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    // Zero stands for no rank, so rank_00 and rank_11 are turned down here like a malformed name.
    return value >= 1 && value <= kRankCount ? value : 0;
}

bool SpriteArt::Knows(std::string_view name)
{
    // A flag needs some text after its prefix but not a listed country, since Flag can paint any
    // name. A name added here also needs a branch in Draw, whose last one paints whatever remains
    // as the badge.
    return (name.starts_with(kFlagPrefix) && name.size() > kFlagPrefix.size()) || RankIndex(name) != 0 ||
           name == "coin" || name == "medal" || name == "badge";
}

bool SpriteArt::Draw(SpriteBatch& batch, std::string_view name, const PixelRect& rect, Colour tint,
                     const SpriteBatch::ConvexClip& clip)
{
    if (!Knows(name)) {
        return false;
    }
    if (name.starts_with(kFlagPrefix)) {
        // A thin grey edge keeps a black or white band from melting into the panel behind.
        const float edge = std::max(1.0f, std::round(std::min(rect.Width(), rect.Height()) * 0.035f));
        // Fills the whole rect with grey and lets the flag cover all but the edge: 100 x 60 gives
        // 60 * 0.035 = 2.1, rounded to 2 pixels, and small rects get at least 1.
        Pen(batch, rect, tint, clip).Box({0.0f, 0.0f}, {1.0f, 1.0f}, {0.42f, 0.44f, 0.48f, 1.0f});
        const PixelRect inside{rect.min + Vec2{edge, edge}, rect.max - Vec2{edge, edge}};
        Flag(Pen(batch, inside, tint, clip), name.substr(kFlagPrefix.size()));
        return true;
    }
    const Pen pen(batch, Square(rect), tint, clip);
    if (const int rank = RankIndex(name); rank != 0) {
        Rank(pen, rank);
    } else if (name == "coin") {
        Coin(pen);
    } else if (name == "medal") {
        Medal(pen);
    } else {
        Badge(pen);
    }
    return true;
}

} // namespace zv
