#pragma once

#include <string_view>

namespace zv::shaders {

// Fog and noise functions put before the lit fragment shaders.
extern const std::string_view kFogAndNoise;
// Lit meshes, drawn instanced: per-instance model matrix, colour, emissive and surface pattern.
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
// Particles, trails and decals: world-space quads built on the CPU, blended with premultiplied alpha.
extern const std::string_view kEffectVertex;
extern const std::string_view kEffectFragment;
// Screen-space quads in pixels: UI, text, HUD shapes and the blood overlay.
extern const std::string_view kSpriteVertex;
extern const std::string_view kSpriteFragment;

inline constexpr int kMaxPointLights = 8;
inline constexpr int kMaxSpotLights = 2;

} // namespace zv::shaders
