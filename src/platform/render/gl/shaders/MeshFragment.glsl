// PATTERN is compiled in, one program per surface pattern, so a pixel pays for its own pattern only.
// With VERTEX_LIT the light and fog come from the vertices; BEAM adds the beam's light, its cone per
// pixel, and PIXEL_LAMPS instead adds every lamp of the second lamp word per pixel. Otherwise both
// words are one list of lamps, all lit here.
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
