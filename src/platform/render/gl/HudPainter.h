#pragma once

#include "platform/core/Vec2.h"
#include "platform/core/PixelRect.h"
#include "platform/render/gl/SpriteBatch.h"

#include <array>
#include <string_view>

namespace zv {

class Crosshair;
class DamageDirection;
class Dropdown;
class FontAtlas;
class HitMarker;
class Image;
class Text;
class ThreatRadar;
class TouchControls;
class UiRect;
class UiSystem;
enum class TextAlignment;

// Everything drawn flat over the world, into a SpriteBatch: the blood overlay, the crosshair with its
// hit marker, the arcs toward blows, the on-screen controls and the UI widgets in their draw order,
// with text from the font atlas. HUD marks are sized from the screen's shorter side.
class HudPainter {
public:
    HudPainter(SpriteBatch& batch, const FontAtlas& font) : batch_(batch), font_(font) {}

    void Begin(Vec2 screen) { screen_ = screen; }
    void Blood(float strength);
    void DrawCrosshair(const Crosshair& crosshair);
    void DrawHitMarker(const HitMarker& marker);
    void DrawDamageDirection(const DamageDirection& indicator);
    // Inside the radar's UI rect, under the widgets.
    void DrawThreatRadar(const ThreatRadar& radar);
    void Controls(const TouchControls& controls);
    void Ui(UiSystem& ui);
    void DrawText(std::string_view text, const PixelRect& rect, const PixelRect& clip, float size,
                  TextAlignment alignment, bool wrap, Rgba colour);

private:
    struct LineSpan {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
        float width;
    };

    LineSpan NextLine(std::string_view text, std::size_t begin, float size, float maxWidth, bool wrap) const;
    void DrawImage(const Image& image, const UiRect& rect);
    void DrawArt(const Image& image, const UiRect& rect);
    void DrawRadialArt(const Image& image, const UiRect& rect, float fill);
    void DrawOpenList(const Dropdown& dropdown);
    void Disc(Vec2 centre, float radius, float inner, Rgba colour);
    void Ring(Vec2 centre, float radius, float inner, Rgba colour);
    // A ring segment between radii `inner` and `outer` around the centre, `span` degrees wide and
    // centred on `bearing` (degrees clockwise from straight up), with smooth curved edges.
    void RingSegment(float inner, float outer, float bearing, float span, Rgba colour);
    void Ticks(const std::array<Vec2, 4>& directions, float from, float to, float width, Rgba colour,
               float shadeAlpha);
    float Scale() const;

    SpriteBatch& batch_;
    const FontAtlas& font_;
    Vec2 screen_;
};

} // namespace zv
