// VERTEX_LIT: the sun, the lamps of the first lamp word, the pattern's place and the fog are worked
// out at the vertices, which lie close enough for them to change near linearly between.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColour;
layout(location = 8) in vec4 aEmissive;  // rgb; a: the rim's red
layout(location = 9) in vec4 aSurface;   // pattern kind, scale (< 0: on the object's axes); zw: the rim's green and blue
layout(location = 10) in uvec2 aLamps;   // the frame's lamps that reach this instance, four bits each

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
#ifdef VERTEX_LIT
out vec3 vLight;
out vec4 vUvFog;      // pattern place, fog, rim
out float vDetail;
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
flat out float vSurfaceKind;   // the pattern's own number, where one program lays several
flat out uvec2 vLamps;
// The place on a unit box in the world's units along its own axes, and half its size; w is 1 on an
// upright face of a box standing upright, whose foot lies at the bottom, and 0 elsewhere.
out vec3 vBoxPlace;
flat out vec4 vBoxHalf;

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
    vSurfaceKind = aSurface.x;
    vLamps = aLamps;
    vec3 size = inversesqrt(inverseSquares);
    vec3 up = normalize(vNormal);
    vBoxPlace = aPosition * size;
    vBoxHalf = vec4(0.5 * size, (1.0 - abs(up.y)) * abs(basis[1].y) / size.y);
#ifdef VERTEX_LIT
    vec3 n = normalize(vNormal);
    vLight = SunLight(n) + LampLight(uvec2(aLamps.x, 0u), world.xyz, n);
    // A pattern on the object's own axes stays on it as it moves and turns.
    vec2 uv = aSurface.y < 0.0 ? SurfaceUv(aNormal, vBoxPlace, -aSurface.y) : SurfaceUv(n, world.xyz, aSurface.y);
    vUvFog = vec4(uv, FogFactor(world.xyz), RimTerm(n, world.xyz));
    vDetail = DetailAt(world.xyz);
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
