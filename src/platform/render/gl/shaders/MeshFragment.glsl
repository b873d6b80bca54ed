// PATTERN is compiled in, one program per surface pattern, so a pixel pays for its own pattern only.
// With VERTEX_LIT the light and fog come from the vertices; BEAM adds the beam's light, its cone per
// pixel, and PIXEL_LAMPS instead adds every lamp of the second lamp word per pixel. Otherwise both
// words are one list of lamps, all lit here.
in vec3 vWorld;
in vec3 vNormal;
#ifdef VERTEX_LIT
in vec3 vLight;
in vec4 vUvFog;
in float vDetail;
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
flat in float vSurfaceKind;
flat in uvec2 vLamps;
in vec3 vBoxPlace;
flat in vec4 vBoxHalf;

out vec4 fragColour;

// How far the pixel lies from the nearest edge of its face of a unit box, in the world's units: the
// face's own axis, along which the distance is nought, is left out.
float BoxEdgeDistance()
{
    vec3 d = vBoxHalf.xyz - abs(vBoxPlace);
    return max(min(d.x, d.y), min(max(d.x, d.y), d.z));
}

// Box edges worn round and dark, and walls darker where they meet the ground.
float BoxShade()
{
    float edge = clamp(0.62 + 5.3 * BoxEdgeDistance(), 0.0, 1.0);
    float foot = 1.0 - vBoxHalf.w * max(0.4 - (vBoxPlace.y + vBoxHalf.y), 0.0);
    return edge * foot;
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
    float fog = DriftedFog(uFog.w < 0.5 ? 0.0 : (uFog.w < 1.5 ? linear : vFogParts.x), vFogParts.y);
    float rim = vFogParts.z;
#endif
#if PATTERN > 0
#ifdef VERTEX_LIT
    float detail = clamp(vDetail, 0.0, 1.0);
#else
    float detail = clamp(DetailAt(vWorld), 0.0, 1.0);
#endif
    SurfaceLook look = Pattern(uv, detail, vSurfaceKind);
#if PATTERN >= 4 && PATTERN != 8 && PATTERN != 9
    look.tint *= BoxShade();
#endif
    vec3 albedo = vColour.rgb * look.tint;
    light *= max(look.relief, 0.0);
#else
    // Stripes, a step across the pattern's x, cost the plain surfaces sharing their program little.
    vec3 albedo = vColour.rgb * (vSurfaceKind == kStripes && fract(uv.x) >= 0.5 ? 0.72 : 1.0);
#endif
    // What glows of itself (eyes, bulbs, a monster's rim) shows through fog the level's light cannot.
    vec3 glow = vEmissive + vRim * rim;
    vec3 lit = mix(albedo * light, uFogColour, fog);
    fragColour = vec4(lit + glow * (1.0 - 0.6 * fog), vColour.a);
}
