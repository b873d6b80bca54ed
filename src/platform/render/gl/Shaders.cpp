/*
 * Supplies the GLSL text for meshes, effects, sprites and the blood overlay as pieces to be
 * joined, without the version and precision lines that ShaderProgram adds. Order matters when
 * joining: kFog with FOG_NOISE calls ValueNoise, and kSurface reads uEye, which kFog declares.
 * ShaderProgram::Build takes a prelude for the fragment stage alone, so a vertex body must arrive
 * with its shared pieces already in front. kFog and kEffectOutput both declare uFogColour, so one
 * stage can hold only one of them. The mesh shader writes plain colour beside its alpha; the
 * effect, sprite and blood shaders write colour already multiplied by alpha, which the blending
 * must match.
 */
#include "platform/render/gl/Shaders.h"

namespace zv::shaders {
// Value noise from an arithmetic hash: a sine per lookup costs the software rasteriser dearly.
const std::string_view kNoise = R"(
float Hash(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float ValueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
)";

// Without branches: the rasteriser runs both sides of an if for every pixel anyway. The drifting
// density is compiled in only where FOG_NOISE is defined.
const std::string_view kFog = R"(
uniform vec3 uEye;
uniform vec4 uFog;          // start, 1 / (end - start), density, mode (0 off, 1 linear, 2 exponential)
uniform vec3 uFogColour;
uniform float uFogNoise;    // how much the density drifts
uniform float uTime;

float LinearFog(float distance)
{
    return clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
}

float ExponentialFog(float distance)
{
    return 1.0 - exp(-uFog.z * distance);
}

// How much the fog's density drifts at `world`, as a factor on it.
float FogDrift(vec3 world)
{
#ifdef FOG_NOISE
    return 1.0 + uFogNoise * (ValueNoise(world.xz * 0.12 + vec2(uTime * 0.07, uTime * 0.03)) - 0.5);
#else
    return 1.0;
#endif
}

float FogFactor(vec3 world)
{
    float distance = length(world - uEye);
    float f = uFog.w < 0.5 ? 0.0 : (uFog.w < 1.5 ? LinearFog(distance) : ExponentialFog(distance));
    return clamp(f * FogDrift(world), 0.0, 1.0);
}
)";

// Lamps and pattern placement, put before both mesh shaders: a surface lit at its vertices works
// them out in the vertex shader, any other in the fragment shader.
const std::string_view kSurface = R"(
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
// Point and spot lamps alike; slot 0 lights nothing.
uniform vec4 uLampPosition[11];    // xyz, 1 / range
// The cone's axis and the cosine where its soft edge starts, both over the edge's width: no division
// per pixel. A point lamp has no axis, and its edge lies below any cosine: it lights all round.
uniform vec4 uLampCone[11];
uniform vec3 uLampColour[11];
// The frame's first spot lamp, for BEAM; slot 0's nothing when there is none.
uniform vec4 uBeamPosition;
uniform vec4 uBeamCone;
uniform vec3 uBeamColour;

// How much a surface faces across the view rather than towards it: 1 at a silhouette.
float RimTerm(vec3 n, vec3 world)
{
    float facing = max(dot(n, normalize(uEye - world)), 0.0);
    float edge = 1.0 - facing;
    return edge * edge * edge;
}

vec3 SunLight(vec3 n)
{
    return uAmbient + uSunColour * max(dot(n, -uSunDirection), 0.0);
}

// A smoothstep across a cone's soft edge, `along` being the cosine from the axis over the edge's width.
float ConeEdge(float along, float start)
{
    float t = clamp(along - start, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The lamps in `lamps`, a slot number every four bits from the lowest of x on into y, each once,
// ended by a 0: the rasteriser runs a loop's body once more after its last lane is done, so the test
// comes at the end, and an empty list runs the body once over slot 0. One inverse square root per
// lamp rather than a length and two divisions.
vec3 LampLight(uvec2 lamps, vec3 world, vec3 n)
{
    vec3 light = vec3(0.0);
    do {
        int lamp = int(lamps.x & 15u);
        lamps = uvec2((lamps.x >> 4) | (lamps.y << 28), lamps.y >> 4);
        vec4 position = uLampPosition[lamp];
        vec4 cone = uLampCone[lamp];
        vec3 toLight = position.xyz - world;
        float squared = max(dot(toLight, toLight), 1e-8);
        float inverse = inversesqrt(squared);
        vec3 l = toLight * inverse;
        float fall = clamp(1.0 - squared * inverse * position.w, 0.0, 1.0);
        light += uLampColour[lamp] * (ConeEdge(dot(-l, cone.xyz), cone.w) * fall * fall * max(dot(n, l), 0.0));
    } while (lamps.x != 0u);
    return light;
}

// The pattern lies on the plane the surface faces most.
vec2 SurfaceUv(vec3 n, vec3 world, float scale)
{
    vec3 a = abs(n);
    vec3 p = world * scale;
    return a.y > a.x && a.y > a.z ? p.xz : (a.x > a.z ? p.zy : p.xy);
}
)";

// VERTEX_LIT: the sun, the lamps of the first lamp word, the pattern's place and the fog are worked
// out at the vertices, which lie close enough for them to change near linearly between.
const std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColour;
layout(location = 8) in vec4 aEmissive;  // rgb; a: the rim's red
layout(location = 9) in vec4 aSurface;   // pattern kind, scale; zw: the rim's green and blue
layout(location = 10) in uvec2 aLamps;   // the frame's lamps that reach this instance, four bits each

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
#ifdef VERTEX_LIT
out vec3 vLight;
out vec4 vUvFog;      // pattern place, fog, rim
#ifdef BEAM
// Towards the beam, and its distance along the cone's axis: linear in the position, so exact between
// vertices; each pixel only divides them by its own distance. The distance along the normal, linear
// too across a flat face, carries the fall-off, which is broad.
out vec3 vBeam;
out vec2 vBeamParts;   // along the axis over the cone's edge width; along the normal times the fall-off
#endif
#else
// The fog's slow parts, worked out at the corners: the drift is far broader than the objects drawn
// this way. The distance, which changes fastest near the eye, stays per pixel.
out vec3 vFogParts;   // exponential fog, drift, rim
#endif
// Alike across an instance: flat values cost the rasteriser nothing per pixel.
flat out vec4 vColour;
flat out vec3 vEmissive;
// A glow at the silhouette, unlit like the emissive part; black for all but what must stand out.
// The rim itself is taken at the vertices: the meshes that carry one are small and rounded.
flat out vec3 vRim;
flat out float vSurfaceScale;
flat out uvec2 vLamps;

void main()
{
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 basis = mat3(model);
    // Inverse transpose of rotation times scale, without a matrix inverse.
    vec3 inverseSquares = vec3(1.0 / max(dot(basis[0], basis[0]), 1e-12),
                               1.0 / max(dot(basis[1], basis[1]), 1e-12),
                               1.0 / max(dot(basis[2], basis[2]), 1e-12));
    vNormal = basis * (aNormal * inverseSquares);
    vWorld = world.xyz;
    vColour = aColour;
    vEmissive = aEmissive.rgb;
    vRim = vec3(aEmissive.a, aSurface.zw);
    vSurfaceScale = aSurface.y;
    vLamps = aLamps;
#ifdef VERTEX_LIT
    vec3 n = normalize(vNormal);
    vLight = SunLight(n) + LampLight(uvec2(aLamps.x, 0u), world.xyz, n);
    vUvFog = vec4(SurfaceUv(n, world.xyz, aSurface.y), FogFactor(world.xyz), RimTerm(n, world.xyz));
#ifdef BEAM
    vec3 toBeam = uBeamPosition.xyz - world.xyz;
    float fall = clamp(1.0 - length(toBeam) * uBeamPosition.w, 0.0, 1.0);
    vBeam = toBeam;
    vBeamParts = vec2(dot(-toBeam, uBeamCone.xyz), dot(n, toBeam) * fall * fall);
#endif
#else
    vFogParts = vec3(ExponentialFog(length(world.xyz - uEye)), FogDrift(world.xyz),
                     RimTerm(normalize(vNormal), world.xyz));
#endif
    gl_Position = uViewProjection * world;
}
)";

// PATTERN is compiled in, one program per surface pattern, so a pixel pays for its own pattern only.
// With VERTEX_LIT the light and fog come from the vertices; BEAM adds the beam's light, its cone per
// pixel, and PIXEL_LAMPS instead adds every lamp of the second lamp word per pixel. Otherwise both
// words are one list of lamps, all lit here.
const std::string_view kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef VERTEX_LIT
in vec3 vLight;
in vec4 vUvFog;
#ifdef BEAM
in vec3 vBeam;
in vec2 vBeamParts;
#endif
#else
in vec3 vFogParts;
#endif
flat in vec4 vColour;
flat in vec3 vEmissive;
flat in vec3 vRim;
flat in float vSurfaceScale;
flat in uvec2 vLamps;

out vec4 fragColour;

float Pattern(vec2 p)
{
#if PATTERN == 1   // noise
    return 0.72 + 0.4 * (0.65 * ValueNoise(p * 3.0) + 0.35 * ValueNoise(p * 9.0));
#elif PATTERN == 2 // stripes
    return fract(p.x) < 0.5 ? 1.0 : 0.72;
#elif PATTERN == 3 // checker
    return mod(floor(p.x) + floor(p.y), 2.0) < 0.5 ? 1.0 : 0.62;
#elif PATTERN == 4 // bricks: half-unit rows, every other row shifted by half a brick
    float row = floor(p.y * 2.0);
    float x = p.x + mod(row, 2.0) * 0.5;
    vec2 f = vec2(fract(x), fract(p.y * 2.0));
    float mortar = max(step(f.x, 0.04), step(f.y, 0.08));
    float brick = 0.8 + 0.3 * Hash(vec2(floor(x), row)) + 0.08 * ValueNoise(p * 14.0);
    return mix(brick, 0.42, mortar);
#elif PATTERN == 5 // planks: quarter-unit boards with seams, a shade each, and grain along them
    float board = floor(p.y * 4.0);
    float seam = step(fract(p.y * 4.0), 0.05);
    float along = p.x + Hash(vec2(board, 3.0)) * 7.0;
    float endSeam = step(fract(along * 0.35), 0.015);
    float grain = ValueNoise(vec2(along * 1.2, p.y * 48.0));
    float shade = 0.78 + 0.22 * Hash(vec2(board, 1.0)) + 0.14 * grain;
    return mix(shade, 0.35, max(seam, endSeam));
#else
    return 1.0;
#endif
}

vec3 FacingNormal()
{
    vec3 n = normalize(vNormal);
    return gl_FrontFacing ? n : -n;
}

void main()
{
#ifdef VERTEX_LIT
    vec2 uv = vUvFog.xy;
    vec3 light = vLight;
#ifdef BEAM
    float inverseDistance = inversesqrt(max(dot(vBeam, vBeam), 1e-8));
    float facingFall = max(vBeamParts.y * inverseDistance, 0.0);
    light += uBeamColour * (ConeEdge(vBeamParts.x * inverseDistance, uBeamCone.w) * facingFall);
#endif
#ifdef PIXEL_LAMPS
    light += LampLight(uvec2(vLamps.y, 0u), vWorld, FacingNormal());
#endif
    float fog = vUvFog.z;
    float rim = vUvFog.w;
#else
    vec3 n = FacingNormal();
    vec2 uv = SurfaceUv(n, vWorld, vSurfaceScale);
    vec3 light = SunLight(n) + LampLight(vLamps, vWorld, n);
    float linear = LinearFog(length(vWorld - uEye));
    float fog = clamp((uFog.w < 0.5 ? 0.0 : (uFog.w < 1.5 ? linear : vFogParts.x)) * vFogParts.y, 0.0, 1.0);
    float rim = vFogParts.z;
#endif
#if PATTERN > 0
    float pattern = Pattern(uv);
#else
    float pattern = 1.0;
#endif
    // What glows of itself (eyes, bulbs, a monster's rim) shows through fog the level's light cannot.
    vec3 glow = vEmissive + vRim * rim;
    vec3 lit = mix(vColour.rgb * pattern * light, uFogColour, fog);
    fragColour = vec4(lit + glow * (1.0 - 0.6 * fog), vColour.a);
}
)";

// The fog prelude comes before this body: effect quads are small, so their fog is worked out per
// corner.
const std::string_view kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aKind;   // shape, additive share

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColour;
out vec3 vKindFog;   // shape, additive share, fog

void main()
{
    vUv = aUv;
    vColour = aColour;
    vKindFog = vec3(aKind, FogFactor(aPosition));
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Shared ending of the effect fragment shaders: fogged, premultiplied; an additive share of 1
// adds light without covering what is behind.
const std::string_view kEffectOutput = R"(
in vec2 vUv;
in vec4 vColour;
in vec3 vKindFog;

uniform vec3 uFogColour;

out vec4 fragColour;

void Output(vec3 rgb, float alpha)
{
    if (alpha <= 0.003) {
        discard;
    }
    float fog = vKindFog.z;
    float additive = vKindFog.y;
    rgb = mix(rgb, uFogColour, fog);
    fragColour = vec4(rgb * alpha * (1.0 - fog * additive), alpha * (1.0 - additive));
}
)";

// Particles (kind 0: a soft dot) and trail ribbons (kind 1: fading towards their edges).
const std::string_view kParticleFragment = R"(
void main()
{
    vec2 c = vUv * 2.0 - 1.0;
    float soft = smoothstep(1.0, 0.35, length(c));
    float ribbon = 1.0 - abs(c.y);
    Output(vColour.rgb, vColour.a * (vKindFog.x < 0.5 ? soft : ribbon));
}
)";

// Decals, kind 2 onwards; they cover few pixels, so one program serves every kind.
const std::string_view kDecalFragment = R"(
void main()
{
    vec2 c = vUv * 2.0 - 1.0;
    float d = length(c);
    float kind = vKindFog.x;
    vec3 rgb = vColour.rgb;
    float alpha = vColour.a;
    if (kind < 2.5) {           // bullet hole: dark core, torn rim
        float rim = 0.55 + 0.25 * ValueNoise(c * 5.0);
        alpha *= smoothstep(1.0, rim, d);
        rgb *= mix(0.05, 0.35, smoothstep(0.3, 0.9, d));
    } else if (kind < 3.5) {    // metal dent: a bright ring round a darker dip
        alpha *= smoothstep(1.0, 0.8, d) * 0.85;
        rgb *= mix(0.45, 1.1, smoothstep(0.45, 0.8, d));
    } else if (kind < 4.5) {    // scorch: a ragged soft blotch
        float edge = 0.6 + 0.35 * ValueNoise(c * 3.0 + 7.0);
        alpha *= smoothstep(edge, edge * 0.3, d) * 0.9;
        rgb *= 0.08;
    } else {                    // blood: a splash with drops
        float edge = 0.45 + 0.45 * ValueNoise(c * 4.0 + 3.0);
        alpha *= smoothstep(edge, edge - 0.12, d);
        rgb *= vec3(0.55, 0.03, 0.03);
    }
    Output(rgb, alpha);
}
)";

// Maps pixels straight to clip space with y upwards: on an 800 by 600 uScreen, (400, 300) lands at
// (0, 0) and (800, 600) at (1, 1). uScreen must be in the same units as the positions and non-zero
// on both axes, since it divides them. Depth is the same for every sprite, so overlap depends on
// drawing order. aMode and aParams are interpolated like the rest, so every corner of a quad must
// carry the same values, or the mode would change part way across it. kBloodFragment declares
// these same four inputs, so a change of name or type here must be made there as well as in
// kSpriteFragment.
const std::string_view kSpriteVertex = R"(
layout(location = 0) in vec2 aPosition;   // pixels from the bottom-left corner
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aParams;
layout(location = 4) in float aMode;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColour;
out vec4 vParams;
out float vMode;

void main()
{
    vUv = aUv;
    vColour = aColour;
    vParams = aParams;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const std::string_view kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec4 vParams;
in float vMode;

uniform sampler2D uFont;

out vec4 fragColour;

const float kTurn = 6.28318530718;

// Soft edge of a disc or ring whose uv runs -1..1; params.x is the inner radius.
float Disc(vec2 c, float inner)
{
    float d = length(c);
    float w = max(fwidth(d), 1e-4);
    float outside = smoothstep(1.0, 1.0 - w, d);
    float hole = inner > 0.0 ? smoothstep(inner - w, inner, d) : 1.0;
    return outside * hole;
}

void main()
{
    vec4 colour = vColour;
    if (vMode < 0.5) {              // plain rectangle
    } else if (vMode < 1.5) {       // glyph
        colour.a *= texture(uFont, vUv).r;
    } else if (vMode < 2.5) {       // disc or ring
        colour.a *= Disc(vUv, vParams.x);
    } else if (vMode < 3.5) {       // radial fill: amount, clockwise, from the bottom, ring inner radius (<0: none)
        float angle = atan(vUv.x, vUv.y);            // 0 at the top, growing clockwise
        if (vParams.z > 0.5) {
            angle = atan(-vUv.x, -vUv.y);
        }
        float turn = fract(angle / kTurn + 1.0);
        if (vParams.y < 0.5) {
            turn = 1.0 - turn;
        }
        if (turn > vParams.x) {
            discard;
        }
        if (vParams.w >= 0.0) {
            colour.a *= Disc(vUv, vParams.w);
        }
    }
    if (colour.a <= 0.002) {
        discard;
    }
    fragColour = vec4(colour.rgb * colour.a, colour.a);
}
)";

// The blood overlay, on its own: it covers much of the screen. params.x is the strength; red
// towards the edges with ragged borders.
const std::string_view kBloodFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec4 vParams;
in float vMode;

out vec4 fragColour;

void main()
{
    vec2 c = vUv * 2.0 - 1.0;
    float edge = max(abs(c.x), abs(c.y)) * 0.6 + length(c) * 0.4;
    float ragged = 0.12 * (ValueNoise(vUv * 9.0) - 0.5);
    float reach = mix(1.05, 0.35, vParams.x);
    float alpha = vColour.a * vParams.x * smoothstep(reach, reach + 0.35, edge + ragged);
    if (alpha <= 0.002) {
        discard;
    }
    fragColour = vec4(vColour.rgb * alpha, alpha);
}
)";

} // namespace zv::shaders
