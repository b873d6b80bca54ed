/*
 * Turns HUD state and UI widgets into quads, triangles and lines added to one SpriteBatch, in
 * pixels with y up. Begin must have set the screen size first, since the centred marks take their
 * place and scale from it. Shapes are added as the calls come, so what ends up on top depends on
 * the order of the calls and of the adds inside them. Ui sends visible widgets to DrawImage or
 * DrawText and draws an open dropdown last; sprites that SpriteArt knows go on to DrawArt and are
 * cut by a convex clip. DrawText runs NextLine twice, to count lines and then to place glyphs.
 */
#include "platform/render/gl/HudPainter.h"

#include "platform/core/SceneObject.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Crosshair.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/HitMarker.h"
#include "platform/render/ThreatRadar.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/SpriteArt.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zv {
namespace {

// Controls turns an index into this array into a ControlButton, so the order must follow that
// enum's values.
constexpr std::array<std::string_view, 4> kButtonLabels{"FIRE", "ZOOM", "TORCH", "RELOAD"};
// DrawText stops counting lines here, which bounds its work on very long text; a closing newline
// can still add one more.
constexpr int kMaxLines = 256;
constexpr float kToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kDiagonal = std::numbers::sqrt2_v<float> * 0.5f;
// Both direction sets have unit length, which lets Ticks treat its distances along them as pixels.
constexpr std::array<Vec2, 4> kAxes{Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}};
constexpr std::array<Vec2, 4> kDiagonals{Vec2{kDiagonal, kDiagonal}, Vec2{-kDiagonal, kDiagonal},
                                         Vec2{-kDiagonal, -kDiagonal}, Vec2{kDiagonal, -kDiagonal}};
constexpr float kArcSpanDegrees = 60.0f;
constexpr Rgba kBodyHit{1.0f, 1.0f, 1.0f, 0.95f};
constexpr Rgba kHeadHit{1.0f, 0.14f, 0.1f, 1.0f};
constexpr Rgba kBlowArc{0.95f, 0.08f, 0.06f, 0.85f};
constexpr Rgba kRadarBack{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Rgba kRadarAhead{1.0f, 1.0f, 1.0f, 0.8f};
constexpr Rgba kRadarSide{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Rgba kRadarThreat{1.0f, 0.22f, 0.08f, 1.0f};
// Rings at least this thin are drawn as segments around their band.
constexpr float kSegmentedRingInner = 0.6f;
// At 32 segments each one spans 11.25 degrees, and a ring costs 64 triangles.
constexpr std::size_t kRingSegments = 32;
// A threat this near is marked at full size; farther ones shrink and fade down to the floor.
constexpr float kRadarNear = 6.0f;
constexpr float kRadarFar = 40.0f;
constexpr float kRadarFarthestScale = 0.55f;

// Multiplies the colour's own alpha instead of replacing it: kBlowArc at 0.85 faded by 0.5 ends at
// 0.425.
Rgba Faded(Rgba colour, float alpha)
{
    return {colour.r, colour.g, colour.b, colour.a * alpha};
}

Rgba FromUi(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }

// Column and Row need TextAlignment to count left to right, three to a row, from the top row down:
// value 5 gives row 1 and column 2, which is middle right.
int Column(TextAlignment a) { return static_cast<int>(a) % 3; }
int Row(TextAlignment a) { return static_cast<int>(a) / 3; }

} // namespace

// A filled circle, or a ring when `inner` is above zero; `inner` is the hole's radius as a share
// of `radius`, not a pixel count. Thin rings are handed to Ring, the others are one square whose
// shader cuts the circle out.
void HudPainter::Disc(Vec2 centre, float radius, float inner, Rgba colour)
{
    if (inner >= kSegmentedRingInner) {
        Ring(centre, radius, inner, colour);
        return;
    }
    SpriteBatch::Quad q;
    q.rect = {{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}};
    // The uvs have their origin in the middle of the square, so their length is the distance from
    // the centre in radii.
    q.uvMin = {-1.0f, -1.0f};
    q.colour = colour;
    q.params = {inner, 0.0f, 0.0f, 0.0f};
    q.mode = SpriteMode::Disc;
    batch_.Add(q);
}

// A thin ring drawn as one square would shade its hole and corners too, most of its pixels.
// Segments cover the band only: the outer edge lies outside the circle, the inner one two pixels
// inside the soft inner edge, and the uvs are the square's, so every pixel comes out as before.
void HudPainter::Ring(Vec2 centre, float radius, float inner, Rgba colour)
{
    constexpr float kStep = 2.0f * std::numbers::pi_v<float> / static_cast<float>(kRingSegments);
    // The directions of the segments' edges, worked out once rather than every frame.
    static const std::array<Vec2, kRingSegments + 1> kEdges = [] {
        // One edge more than there are segments, so the last segment can read its far edge at i +
        // 1; that edge is a full turn round, back at the first.
        std::array<Vec2, kRingSegments + 1> edges{};
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const float angle = kStep * static_cast<float>(i);
            edges[i] = {std::cos(angle), std::sin(angle)};
        }
        return edges;
    }();
    // A chord's middle lies nearer the centre than its ends, so the ends are pushed out until the
    // middle touches the circle. Half a segment is 5.625 degrees, which gives a factor of about
    // 1.005: a radius of 100 puts the corners at about 100.5.
    static const float kOuterReach = 1.0f / std::cos(kStep * 0.5f);
    const float outer = radius * kOuterReach;
    const float hole = std::max(radius * inner - 2.0f, 0.0f);
    const SpriteBatch::ConvexClip screen = SpriteBatch::ConvexClip::Rect({{0.0f, 0.0f}, screen_});
    SpriteBatch::Triangle piece;
    piece.colour = colour;
    piece.params = {inner, 0.0f, 0.0f, 0.0f};
    piece.mode = SpriteMode::Disc;
    const auto place = [&](Vec2 direction, float distance) { return centre + direction * distance; };
    // Gives a point on the circle a uv of length 1, as in Disc's square. It divides by the radius,
    // which must be above zero.
    const auto uv = [&](Vec2 point) { return (point - centre) * (1.0f / radius); };
    for (std::size_t i = 0; i < kRingSegments; ++i) {
        const Vec2 from = kEdges[i];
        const Vec2 to = kEdges[i + 1];
        const std::array<Vec2, 4> corners{place(from, outer), place(to, outer), place(to, hole), place(from, hole)};
        for (const auto& [a, b, c] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
            piece.points = {corners[static_cast<std::size_t>(a)], corners[static_cast<std::size_t>(b)],
                            corners[static_cast<std::size_t>(c)]};
            piece.uvs = {uv(piece.points[0]), uv(piece.points[1]), uv(piece.points[2])};
            batch_.Add(piece, screen);
        }
    }
}

// Draws the overlay for a strength of 0 to 1; larger values count as 1, and values up to 0.001 add
// nothing to the batch.
void HudPainter::Blood(float strength)
{
    if (strength <= 0.001f) {
        return;
    }
    const float s = std::min(strength, 1.0f);
    SpriteBatch::Quad q;
    q.rect = {{0.0f, 0.0f}, screen_};
    q.colour = {0.62f, 0.0f, 0.02f, 1.0f};
    q.params = {s, 0.0f, 0.0f, 0.0f};
    q.mode = SpriteMode::Blood;
    // The shader's edge measure is at most 1.17 times the larger of |x| and |y| (in -1..1) and its
    // raggedness reaches 0.06 inwards, so a centred box of this half-size stays clear: only the
    // frame around it is drawn, which spares most of the screen's pixels at low strengths.
    const float reach = 1.05f + (0.35f - 1.05f) * s;
    // Half-size of the untouched box as a share of half the screen, with 0.01 to spare. At
    // strength 0.5 the reach is 0.70, so this is 0.64 / 1.17 - 0.01, about 0.537; on a 1280x720
    // screen the box spans x from 296 to 984 and y from 167 to 553.
    const float clear = std::clamp((reach - 0.06f) / 1.17f - 0.01f, 0.0f, 1.0f);
    if (clear <= 0.0f) {
        batch_.Add(q);
        return;
    }
    const Vec2 half = screen_ * 0.5f;
    const Vec2 inner0{half.x * (1.0f - clear), half.y * (1.0f - clear)};
    const Vec2 inner1{half.x * (1.0f + clear), half.y * (1.0f + clear)};
    // The same full-screen quad is added four times, each time clipped to one band: bottom and top
    // at full width, then left and right between them. The bands meet without overlapping, since
    // translucent blood drawn twice would show as darker strips.
    batch_.Add(q, {{0.0f, 0.0f}, {screen_.x, inner0.y}});
    batch_.Add(q, {{0.0f, inner1.y}, screen_});
    batch_.Add(q, {{0.0f, inner0.y}, {inner0.x, inner1.y}});
    batch_.Add(q, {{inner1.x, inner0.y}, {screen_.x, inner1.y}});
}

void HudPainter::DrawCrosshair(const Crosshair& crosshair)
{
    const Vec2 centre = screen_ * 0.5f;
    // Reloading is checked before visibility, so the progress ring shows even while the crosshair
    // itself is hidden.
    if (crosshair.IsReloading()) {
        const float radius = crosshair.startSize * 0.5f * Scale();
        Disc(centre, radius, 0.72f, {1.0f, 1.0f, 1.0f, 0.2f});
        SpriteBatch::Quad q;
        q.rect = {{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}};
        q.uvMin = {-1.0f, -1.0f};
        q.colour = {1.0f, 1.0f, 1.0f, 0.85f};
        // The parameters are laid out as for a radial image in DrawImage: fill, clockwise, start
        // from the far end, and last the hole. The hole repeats the 0.72 of the faint ring above,
        // so the progress lies exactly over it.
        q.params = {crosshair.ReloadFill(), 1.0f, 0.0f, 0.72f};
        q.mode = SpriteMode::Radial;
        batch_.Add(q);
        return;
    }
    if (!crosshair.IsVisible()) {
        return;
    }
    const float scale = Scale();
    const float outer = crosshair.CurrentSize() * 0.5f * scale;
    const float length = crosshair.startSize * 0.3f * scale;
    // The ticks keep their length and move outwards as the crosshair grows. With a start size of
    // 40 at scale 1 they are 12 long: a current size of 40 gives 8 to 20, and 60 gives 18 to 30.
    // Below that the inner end stops at 2, which keeps the centre open and shortens the ticks.
    const float inner = std::max(outer - length, 2.0f * scale);
    Ticks(kAxes, inner, outer, std::max(2.0f * scale, 1.0f), {1.0f, 1.0f, 1.0f, 0.9f}, 0.45f);
}

// Four diagonal ticks, longer, thicker and red for a head hit. The marker's alpha fades the dark
// shade together with the colour, so no dark outline is left behind as the mark disappears.
void HudPainter::DrawHitMarker(const HitMarker& marker)
{
    const float alpha = marker.Alpha();
    if (alpha <= 0.0f) {
        return;
    }
    const float scale = Scale();
    const bool head = marker.Shown() == HitMarker::Kind::Head;
    const float from = (head ? 12.0f : 10.0f) * scale;
    const float to = (head ? 27.0f : 20.0f) * scale;
    const float width = std::max((head ? 3.5f : 2.5f) * scale, 1.0f);
    Ticks(kDiagonals, from, to, width, Faded(head ? kHeadHit : kBodyHit, alpha), 0.45f * alpha);
}

// One arc for each blow that has not faded out, on a circle that fits the shorter side: on a
// 1920x1080 screen the band runs from about 467 to 497 pixels from the centre.
void HudPainter::DrawDamageDirection(const DamageDirection& indicator)
{
    const float side = std::min(screen_.x, screen_.y);
    const float outer = side * 0.46f;
    const float inner = outer - side * 0.028f;
    for (const DamageDirection::Arc& arc : indicator.Arcs()) {
        if (arc.alpha > 0.0f) {
            RingSegment(inner, outer, arc.bearing, kArcSpanDegrees, Faded(kBlowArc, arc.alpha));
        }
    }
}

// Lays bearings out along a flat strip, straight ahead in the middle and 180 degrees to either
// side at its ends. Without a visible UiRect on the radar's object nothing is drawn.
void HudPainter::DrawThreatRadar(const ThreatRadar& radar)
{
    const UiRect* area = radar.object().GetComponent<UiRect>();
    if (area == nullptr || !area->IsVisible()) {
        return;
    }
    const PixelRect& r = area->ScreenRect();
    const Vec2 middle = (r.min + r.max) * 0.5f;
    const float halfWidth = (r.max.x - r.min.x) * 0.5f;
    const float height = r.max.y - r.min.y;
    SpriteBatch::Quad back;
    back.rect = r;
    back.colour = kRadarBack;
    batch_.Add(back);
    const float line = std::max(height * 0.08f, 1.0f);
    // `reach` is a share of the strip's height to each side of the middle, so 0.5 gives a line
    // over the full height and 0.25 one over half of it.
    const auto tick = [&](float bearing, float reach, Rgba colour) {
        const float x = middle.x + bearing / 180.0f * halfWidth;
        batch_.Line({x, middle.y - height * reach}, {x, middle.y + height * reach}, line, colour);
    };
    tick(0.0f, 0.5f, kRadarAhead);
    tick(-90.0f, 0.25f, kRadarSide);
    tick(90.0f, 0.25f, kRadarSide);
    const float largest = height * 0.42f;
    for (int i = 0; i < radar.ContactCount(); ++i) {
        // Runs from 0 at kRadarNear or closer to 1 at kRadarFar or beyond. A contact at 23 is
        // halfway, so its scale is 1 - 0.5 * 0.45 = 0.775, used for both its radius and its
        // opacity.
        const float farness = std::clamp((radar.DistanceOf(i) - kRadarNear) / (kRadarFar - kRadarNear), 0.0f, 1.0f);
        const float scale = 1.0f - farness * (1.0f - kRadarFarthestScale);
        const float radius = largest * scale;
        // The mark's own radius is taken off the travel, so a contact right behind, at 180
        // degrees, still lies wholly inside the strip.
        const float x = middle.x + radar.BearingOf(i) / 180.0f * (halfWidth - radius);
        Disc({x, middle.y}, radius, 0.0f, Faded(kRadarThreat, scale));
    }
}

// Lines out from the screen's centre along each direction, from `from` to `to` pixels, over a dark
// shade a pixel wider all round that keeps them readable on bright ground.
void HudPainter::Ticks(const std::array<Vec2, 4>& directions, float from, float to, float width,
                       Rgba colour, float shadeAlpha)
{
    const Vec2 centre = screen_ * 0.5f;
    const Rgba shade{0.0f, 0.0f, 0.0f, shadeAlpha};
    // The shade pass covers all four directions before the first coloured line, so no shade falls
    // on a tick already drawn.
    for (const auto& [tint, grow] : {std::pair{shade, 1.0f}, std::pair{colour, 0.0f}}) {
        for (const Vec2& d : directions) {
            batch_.Line(centre + d * (from - grow), centre + d * (to + grow), width + grow * 2.0f, tint);
        }
    }
}

void HudPainter::RingSegment(float inner, float outer, float bearing, float span, Rgba colour)
{
    constexpr int kSteps = 12;
    const Vec2 centre = screen_ * 0.5f;
    // Angle per step in radians: a span of 60 degrees gives 5 degrees for each of the 12 steps.
    const float step = span / kSteps * kToRadians;
    // The triangles reach a little inside the inner circle and outside the outer one's chords; the
    // disc shading then cuts both curved edges per pixel.
    const float reachIn = std::max(inner - 2.0f, 0.0f);
    const float reachOut = (outer + 2.0f) / std::cos(step * 0.5f);
    // Sine goes to x and cosine to y, so that angle 0 points straight up and angles grow
    // clockwise, as bearings do.
    const auto at = [&](float radius, float angle) { return centre + Vec2{std::sin(angle), std::cos(angle)} * radius; };
    SpriteBatch::Triangle piece;
    piece.colour = colour;
    // The disc shader wants the hole as a share of the outer radius; the uvs below are divided by
    // `outer` to match.
    piece.params = {inner / outer, 0.0f, 0.0f, 0.0f};
    piece.mode = SpriteMode::Disc;
    const SpriteBatch::ConvexClip whole{};
    float angle = (bearing - span * 0.5f) * kToRadians;
    for (int i = 0; i < kSteps; ++i, angle += step) {
        const Vec2 near0 = at(reachIn, angle);
        const Vec2 near1 = at(reachIn, angle + step);
        const Vec2 far0 = at(reachOut, angle);
        const Vec2 far1 = at(reachOut, angle + step);
        for (const std::array<Vec2, 3>& corners : {std::array{near0, far0, far1}, std::array{near0, far1, near1}}) {
            piece.points = corners;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                piece.uvs[k] = (corners[k] - centre) / outer;
            }
            batch_.Add(piece, whole);
        }
    }
}

// HUD sizes are written for a shorter side of 720 pixels. A 1920x1080 screen gives 1.5, and so
// does the same screen held upright.
float HudPainter::Scale() const { return std::min(screen_.x, screen_.y) / 720.0f; }

// Draws the stick and the visible buttons, more opaque while in use. A stick or button without a
// positive radius is skipped, which also keeps Ring from dividing by zero.
void HudPainter::Controls(const TouchControls& controls)
{
    if (!controls.enabled) {
        return;
    }
    const TouchControls::Stick& stick = controls.GetStick();
    if (stick.radius > 0.0f) {
        Disc(stick.center, stick.radius, 0.9f, {1.0f, 1.0f, 1.0f, stick.active ? 0.35f : 0.2f});
        Disc(stick.knob, stick.radius * 0.42f, 0.0f, {1.0f, 1.0f, 1.0f, stick.active ? 0.4f : 0.22f});
    }
    for (std::size_t i = 0; i < kButtonLabels.size(); ++i) {
        const TouchControls::Button& button = controls.GetButton(static_cast<ControlButton>(i));
        if (!button.visible) {
            continue;
        }
        const Vec2 size = button.rect.Size();
        const float radius = std::min(size.x, size.y) * 0.5f;
        if (radius <= 0.0f) {
            continue;
        }
        const Vec2 centre = button.rect.Center();
        Disc(centre, radius, 0.0f, {0.05f, 0.05f, 0.06f, button.held ? 0.5f : 0.3f});
        Disc(centre, radius, 0.92f, {1.0f, 1.0f, 1.0f, button.held ? 0.6f : 0.35f});
        const PixelRect rect{button.rect.min, button.rect.max};
        // The second term shrinks long labels to fit the circle. It takes over from seven letters
        // on: RELOAD, with six, would allow 0.433 of the radius, so 0.42 still decides.
        const float textSize = std::min(radius * 0.42f, radius * 2.6f / static_cast<float>(kButtonLabels[i].size()));
        DrawText(kButtonLabels[i], rect, rect, textSize, TextAlignment::MiddleCenter, false,
                 {1.0f, 1.0f, 1.0f, button.held ? 0.95f : 0.75f});
    }
}

// Widgets are drawn in the order of the draw list, so later ones cover earlier ones. A rect that
// has both an image and a text shows only the image.
void HudPainter::Ui(UiSystem& ui)
{
    for (const UiRect* rect : ui.DrawList()) {
        if (!rect->IsVisible()) {
            continue;
        }
        if (const Image* image = rect->GetImage()) {
            DrawImage(*image, *rect);
        } else if (const Text* text = rect->GetText()) {
            if (!text->text.empty() && text->color.a > 0.0f) {
                DrawText(text->text, rect->ScreenRect(), rect->ClipRect(), text->fontSize * rect->ScaleFactor(),
                         text->alignment, text->wrap, FromUi(text->color));
            }
        }
    }
    // The open list comes after the whole draw list, or widgets later in that list would cover its
    // options.
    if (const Dropdown* open = ui.OpenDropdown(); open != nullptr && open->IsOpen()) {
        DrawOpenList(*open);
    }
}

// The sprite's art clipped to the part a radial fill shows: at most two wedges of up to half a
// turn each, both convex, measured as the shader measures its radial fill.
void HudPainter::DrawRadialArt(const Image& image, const UiRect& rect, float fill)
{
    const PixelRect& r = rect.ScreenRect();
    const PixelRect visible = r.Intersection(rect.ClipRect());
    const Vec2 centre = r.Center();
    const Vec2 half = r.Size() * 0.5f;
    const float side = image.fillClockwise ? 1.0f : -1.0f;
    // A fill from the far end starts at the bottom instead of the top: the direction is turned by
    // half a turn, and the sense of rotation stays the same.
    const float turnAt = image.fillOrigin == FillOrigin::End ? -1.0f : 1.0f;
    // A direction in pixels for a fraction of the turn, with the uv's -1..1 stretched over the rect.
    const auto direction = [&](float turn) {
        const float a = turn * 6.28318530718f;
        return Vec2{side * std::sin(a) * half.x, std::cos(a) * half.y} * turnAt;
    };
    // Keeps the points on the fill's side of the ray from the centre along d.
    const auto beyond = [&](Vec2 d, float sense) {
        // The normal is the ray turned a quarter, and the offset puts the boundary through the
        // centre. For a clockwise fill of 0.25 from the top, the ray at 0 keeps the right half and
        // the ray at 0.25 the upper half, which leaves the upper right quarter.
        const Vec2 normal = Vec2{d.y, -d.x} * (sense * side);
        return SpriteBatch::HalfPlane{normal, -normal.Dot(centre)};
    };
    // A wedge wider than half a turn is not convex and could not be made from two half-planes. A
    // fill of 0.75 therefore becomes 0 to 0.5 and 0.5 to 0.75; a fill of 0 draws nothing.
    for (float from = 0.0f; from < fill; from += 0.5f) {
        const float to = std::min(fill, from + 0.5f);
        SpriteBatch::ConvexClip clip = SpriteBatch::ConvexClip::Rect(visible);
        clip.Add(beyond(direction(from), 1.0f));
        clip.Add(beyond(direction(to), -1.0f));
        SpriteArt::Draw(batch_, image.sprite, r, FromUi(image.color), clip);
    }
}

// Draws a plain image as one quad and leaves sprites with their own art to DrawArt. For straight
// fills the quad itself is shortened; for radial ones it keeps its size and the shader cuts the
// wedge.
void HudPainter::DrawImage(const Image& image, const UiRect& rect)
{
    if (image.color.a <= 0.0f) {
        return;
    }
    if (SpriteArt::Knows(image.sprite)) {
        DrawArt(image, rect);
        return;
    }
    const PixelRect& r = rect.ScreenRect();
    SpriteBatch::Quad q;
    q.rect = r;
    q.colour = FromUi(image.color);
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const bool fromEnd = image.fillOrigin == FillOrigin::End;
    switch (image.fillMethod) {
    case FillMethod::None:
        break;
    case FillMethod::Horizontal: {
        const float w = r.Width() * fill;
        // The rect and the uvs are cut by the same share, so the image is cropped and not
        // squeezed. For a rect 200 wide, filled 0.25 from the end, the last 50 pixels show u from
        // 0.75 to 1.
        q.rect = fromEnd ? PixelRect{{r.max.x - w, r.min.y}, r.max} : PixelRect{r.min, {r.min.x + w, r.max.y}};
        q.uvMin = {fromEnd ? 1.0f - fill : 0.0f, 0.0f};
        q.uvMax = {fromEnd ? 1.0f : fill, 1.0f};
        break;
    }
    case FillMethod::Vertical: {
        const float h = r.Height() * fill;
        // With y up, a fill that does not start from the end rises from the bottom edge.
        q.rect = fromEnd ? PixelRect{{r.min.x, r.max.y - h}, r.max} : PixelRect{r.min, {r.max.x, r.min.y + h}};
        q.uvMin = {0.0f, fromEnd ? 1.0f - fill : 0.0f};
        q.uvMax = {1.0f, fromEnd ? 1.0f : fill};
        break;
    }
    case FillMethod::Radial360:
        q.uvMin = {-1.0f, -1.0f};
        q.params = {fill, image.fillClockwise ? 1.0f : 0.0f, fromEnd ? 1.0f : 0.0f, -1.0f};
        q.mode = SpriteMode::Radial;
        break;
    }
    // A fill of 0 leaves a rect without width or height, which is not worth adding.
    if (q.rect.Width() > 0.0f && q.rect.Height() > 0.0f) {
        batch_.Add(q, rect.ClipRect());
    }
}

// The counterpart of DrawImage for drawn art: the fill only narrows `shown`, the area the art is
// clipped to.
void HudPainter::DrawArt(const Image& image, const UiRect& rect)
{
    const PixelRect& r = rect.ScreenRect();
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const bool fromEnd = image.fillOrigin == FillOrigin::End;
    PixelRect shown = r;
    switch (image.fillMethod) {
    case FillMethod::None:
        break;
    case FillMethod::Horizontal: {
        const float w = r.Width() * fill;
        shown = fromEnd ? PixelRect{{r.max.x - w, r.min.y}, r.max} : PixelRect{r.min, {r.min.x + w, r.max.y}};
        break;
    }
    case FillMethod::Vertical: {
        const float h = r.Height() * fill;
        shown = fromEnd ? PixelRect{{r.min.x, r.max.y - h}, r.max} : PixelRect{r.min, {r.max.x, r.min.y + h}};
        break;
    }
    case FillMethod::Radial360:
        // A wedge is no rectangle, so the radial case builds its own clips, including the widget's
        // clip rect, and returns early.
        DrawRadialArt(image, rect, fill);
        return;
    }
    shown = shown.Intersection(rect.ClipRect());
    if (shown.Width() > 0.0f && shown.Height() > 0.0f) {
        // The art is laid out over the full rect `r` whatever the fill, so its shapes stay in
        // place while the clip uncovers them.
        SpriteArt::Draw(batch_, image.sprite, r, FromUi(image.color), SpriteBatch::ConvexClip::Rect(shown));
    }
}

// Draws the panel, then for each option on view its marker, if any, and its text, clipped to the
// list so that a row partly outside it does not spill over.
void HudPainter::DrawOpenList(const Dropdown& dropdown)
{
    const PixelRect list = dropdown.ListRect();
    SpriteBatch::Quad panel;
    panel.rect = list;
    panel.colour = {0.1f, 0.1f, 0.12f, 0.97f};
    batch_.Add(panel);
    const int first = dropdown.FirstVisibleOption();
    const int count = dropdown.VisibleOptionCount();
    const auto& options = dropdown.Options();
    // The second test stops at the last option when the list has room for more rows than are left.
    for (int i = first; i < first + count && i < static_cast<int>(options.size()); ++i) {
        const PixelRect row = dropdown.OptionRect(i);
        if (i == dropdown.HighlightedOption() || i == dropdown.Value()) {
            SpriteBatch::Quad mark;
            mark.rect = row;
            // A row that is both highlighted and the current value takes the lighter highlight
            // colour.
            mark.colour = i == dropdown.HighlightedOption() ? Rgba{0.32f, 0.32f, 0.38f, 1.0f}
                                                            : Rgba{0.2f, 0.2f, 0.25f, 1.0f};
            batch_.Add(mark, list);
        }
        const float inset = row.Height() * 0.25f;
        const PixelRect textRect{{row.min.x + inset, row.min.y}, {row.max.x - inset, row.max.y}};
        DrawText(options[static_cast<std::size_t>(i)], textRect, list, row.Height() * 0.5f, TextAlignment::MiddleLeft,
                 false, {0.92f, 0.92f, 0.92f, 1.0f});
    }
}

// Measures one line from `begin`. The result's `end` leaves out the newline or space the line
// broke at, and `next` is where the following line starts. For `begin` inside the text, `next` is
// always past it, which is what lets DrawText's loops finish.
HudPainter::LineSpan HudPainter::NextLine(std::string_view text, std::size_t begin, float size, float maxWidth,
                                          bool wrap) const
{
    float width = 0.0f;
    std::size_t i = begin;
    std::size_t lastSpace = std::string_view::npos;
    float widthAtSpace = 0.0f;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t codePoint = DecodeUtf8(text, i);
        if (codePoint == '\n') {
            return {begin, at, i, width};
        }
        const float advance = font_.Advance(codePoint, size);
        // Wraps before the glyph that would overflow, but not before the line's first one, so a
        // glyph wider than the rect still gets a line of its own.
        if (wrap && width + advance > maxWidth && at > begin) {
            if (lastSpace != std::string_view::npos) {
                // Breaks at the last space and drops it. In "AB CD" with glyphs 10 wide and a
                // limit of 35, C would reach 40, so the line is "AB", 20 wide, and the next starts
                // at C. A word without a space before it is split where it overflows.
                return {begin, lastSpace, lastSpace + 1, widthAtSpace};
            }
            return {begin, at, at, width};
        }
        if (codePoint == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += advance;
    }
    return {begin, text.size(), text.size(), width};
}

// Lays text out inside `rect` but cuts it at `clip`, which may be a different area. Sizes below
// one pixel draw nothing.
void HudPainter::DrawText(std::string_view text, const PixelRect& rect, const PixelRect& clip, float size,
                          TextAlignment alignment, bool wrap, Rgba colour)
{
    if (size < 1.0f || text.empty()) {
        return;
    }
    const float maxWidth = rect.Width();
    int lines = 0;
    // The first pass only counts lines, because middle and bottom alignment need the block's
    // height before the first glyph is placed. It must call NextLine with the same arguments as
    // the drawing pass, or the breaks would differ.
    for (std::size_t at = 0; at < text.size() && lines < kMaxLines; ++lines) {
        at = NextLine(text, at, size, maxWidth, wrap).next;
    }
    // The count above ends with the text and misses the empty line after a closing newline. "A\n"
    // counts as two lines here, which moves the block but draws nothing more.
    if (!text.empty() && text.back() == '\n') {
        ++lines;
    }
    const float lineHeight = font_.LineHeight(size);
    const float block = static_cast<float>(lines) * lineHeight;
    // The block's upper edge. In a rect from y 0 to 100, two lines of 20 start at 100 when aligned
    // to the top, 70 in the middle and 40 at the bottom.
    float top = rect.max.y;
    if (Row(alignment) == 1) {
        top = rect.Center().y + block * 0.5f;
    } else if (Row(alignment) == 2) {
        top = rect.min.y + block;
    }
    // Centre the glyphs' own height in each line, so capitals sit in the middle of a button.
    float baseline = top - (lineHeight - (font_.Ascent(size) + font_.Descent(size))) * 0.5f - font_.Ascent(size);
    const PixelRect& visible = clip;
    std::size_t at = 0;
    for (int line = 0; line < lines && at <= text.size(); ++line) {
        const LineSpan span = NextLine(text, at, size, maxWidth, wrap);
        float pen = rect.min.x;
        // Every line is placed by its own width, so centred and right-aligned text is ragged line
        // by line.
        if (Column(alignment) == 1) {
            pen = rect.Center().x - span.width * 0.5f;
        } else if (Column(alignment) == 2) {
            pen = rect.max.x - span.width;
        }
        for (std::size_t i = span.begin; i < span.end;) {
            const char32_t codePoint = DecodeUtf8(text, i);
            FontAtlas::Quad g{};
            float advance = 0.0f;
            // The result can be ignored: a code point without a glyph comes back as a drawable
            // '?', and the advance is set in both cases.
            font_.GlyphQuad(codePoint, size, pen, baseline, g, advance);
            // Spaces and glyphs without width add no quad, but the pen still moves past them.
            if (codePoint != ' ' && g.x1 > g.x0) {
                SpriteBatch::Quad q;
                q.rect = {{g.x0, g.y0}, {g.x1, g.y1}};
                q.uvMin = {g.u0, g.v0};
                q.uvMax = {g.u1, g.v1};
                q.colour = colour;
                q.mode = SpriteMode::Glyph;
                batch_.Add(q, visible);
            }
            pen += advance;
        }
        // With y up, the next line lies at a smaller y.
        baseline -= lineHeight;
        if (span.next >= text.size()) {
            break;
        }
        at = span.next;
    }
}

} // namespace zv
