#pragma once

#include <string_view>

// The shader sources, each embedded at build time from shaders/<Name>.glsl as k<Name>. They are
// written in the part of GLSL that OpenGL ES 3.0 shares with desktop 3.3; ShaderProgram puts the
// version line and precisions of the context before them.
namespace zv::shaders {

// Functions put before the bodies that use them: value noise, and fog (which needs the noise when
// FOG_NOISE is defined).
extern const std::string_view kNoise;
extern const std::string_view kFog;
// Lit meshes, drawn instanced: per-instance model matrix, colour, emissive, surface pattern and the
// slots of the lamps that reach the instance. Both shaders want kNoise, kFog and kSurface before
// them, and LAMP_SLOTS defined; the fragment shader wants PATTERN defined (0 plain, 1 noise, ... as
// SurfaceTexture) and kSurfacePatterns after kSurface. VERTEX_LIT, in both, lights at the vertices;
// with it, BEAM adds the frame's first spot lamp, or PIXEL_LAMPS every lamp still lit per pixel.
extern const std::string_view kSurface;
// The fragment shader's surface patterns, wanting kNoise before them.
extern const std::string_view kSurfacePatterns;
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
// Particles, trails and decals: world-space quads built on the CPU, blended with premultiplied
// alpha. The vertex shader wants the fog prelude; each fragment body wants kEffectOutput (and the
// decals kNoise) before it.
extern const std::string_view kEffectVertex;
extern const std::string_view kEffectOutput;
extern const std::string_view kParticleFragment;
extern const std::string_view kDecalFragment;
// Screen-space quads in pixels: UI, text and HUD shapes; the blood overlay has its own fragment
// shader (wanting kNoise).
extern const std::string_view kSpriteVertex;
extern const std::string_view kSpriteFragment;
extern const std::string_view kBloodFragment;

// Put before a body that reads the fog, it compiles the fog's drifting density in.
inline constexpr std::string_view kDriftDefine = "#define FOG_NOISE\n";

} // namespace zv::shaders
