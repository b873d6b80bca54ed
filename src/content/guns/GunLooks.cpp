/*
 * Holds the fixed table of gun looks and finds one by name. Four small functions fill in a
 * GunStyle each, and All gathers them with kick time and view offset into one array that Find
 * searches. The styles' length, roundness and flags are what the gun builder turns into shapes, so
 * a change here alters geometry as well as colour.
 */
#include "content/guns/GunLooks.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

GunStyle Warden()
{
    // Fields not set here keep GunStyle's own defaults, so a change to those defaults reaches
    // these looks too.
    GunStyle s;
    s.kind = GunStyle::Kind::Pistol;
    s.metal = {{0.11f, 0.115f, 0.13f, 1.0f}, SurfaceTexture::Noise, 30.0f};
    s.furniture = {{0.19f, 0.21f, 0.13f, 1.0f}, SurfaceTexture::Noise, 90.0f};
    s.trim = {{0.06f, 0.06f, 0.065f, 1.0f}, SurfaceTexture::Noise, 50.0f};
    s.length = 1.0f;
    s.polymerFrame = true;
    s.roundness = 0.15f;
    return s;
}

GunStyle Hound()
{
    GunStyle s;
    s.kind = GunStyle::Kind::Pistol;
    s.metal = {{0.15f, 0.18f, 0.25f, 1.0f}, SurfaceTexture::Noise, 22.0f};
    s.furniture = {{0.24f, 0.12f, 0.055f, 1.0f}, SurfaceTexture::Planks, 1.2f};
    s.trim = {{0.36f, 0.36f, 0.37f, 1.0f}, SurfaceTexture::Noise, 40.0f};
    s.length = 1.15f;
    // This flag makes the pistol builder add a separate hammer part.
    s.hammer = true;
    s.roundness = 0.9f;
    return s;
}

GunStyle Saw()
{
    GunStyle s;
    s.kind = GunStyle::Kind::MachineGun;
    s.metal = {{0.2f, 0.21f, 0.18f, 1.0f}, SurfaceTexture::Noise, 30.0f};
    s.furniture = {{0.2f, 0.23f, 0.13f, 1.0f}, SurfaceTexture::Noise, 80.0f};
    s.trim = {{0.06f, 0.06f, 0.065f, 1.0f}, SurfaceTexture::Noise, 50.0f};
    s.length = 0.9f;
    // With this roundness the receiver's upper corners are cut by 0.004 + 0.012 * 0.2 = 0.0064.
    s.roundness = 0.2f;
    s.stockLength = 0.24f;
    return s;
}

GunStyle Lance()
{
    GunStyle s;
    s.kind = GunStyle::Kind::MachineGun;
    s.metal = {{0.09f, 0.1f, 0.13f, 1.0f}, SurfaceTexture::Noise, 25.0f};
    s.furniture = {{0.3f, 0.16f, 0.07f, 1.0f}, SurfaceTexture::Planks, 1.2f};
    s.trim = {{0.42f, 0.42f, 0.44f, 1.0f}, SurfaceTexture::Noise, 40.0f};
    s.length = 1.15f;
    // Drum and roundHandguard choose other branches in the builder: a turned drum for the curved
    // magazine, and a turned guard without vents for the slab.
    s.feed = GunStyle::Feed::Drum;
    s.roundHandguard = true;
    s.roundness = 0.7f;
    s.stockLength = 0.28f;
    return s;
}

} // namespace

std::span<const GunLook> GunLooks::All()
{
    // Built on the first call and kept until the program ends, so the span returned here and the
    // pointers from Find stay valid. The array size must match the number of rows: a larger one
    // would leave blank looks at the end.
    static const std::array<GunLook, 4> looks = {{
        {"Warden", Warden(), 0.12f, {0.2f, -0.2f, 0.42f}},
        {"Hound", Hound(), 0.12f, {0.2f, -0.2f, 0.4f}},
        {"Saw", Saw(), 0.09f, {0.18f, -0.2f, 0.3f}},
        {"Lance", Lance(), 0.08f, {0.18f, -0.21f, 0.28f}},
    }};
    return looks;
}

const GunLook* GunLooks::Find(std::string_view name)
{
    const std::span<const GunLook> looks = All();
    // The match is exact, including case; an unknown name gives nullptr, which callers must check.
    const auto found = std::find_if(looks.begin(), looks.end(), [name](const GunLook& look) { return look.name == name; });
    return found != looks.end() ? &*found : nullptr;
}

} // namespace zv
