// Lamps and pattern placement, put before both mesh shaders: a surface lit at its vertices works
// them out in the vertex shader, any other in the fragment shader.
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
// Point and spot lamps alike; slot 0 lights nothing.
uniform vec4 uLampPosition[LAMP_SLOTS];    // xyz, 1 / range
// The cone's axis and the cosine where its soft edge starts, both over the edge's width: no division
// per pixel. A point lamp has no axis, and its edge lies below any cosine: it lights all round.
uniform vec4 uLampCone[LAMP_SLOTS];
uniform vec3 uLampColour[LAMP_SLOTS];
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

// How much of a pattern's finest detail shows at `world`, before clamping to 0..1: all of it near the
// eye, none past some 11 m, where it would only shimmer between pixels. Its square distance changes
// slowly enough to be taken at the vertices of what is lit there.
float DetailAt(vec3 world)
{
    vec3 fromEye = world - uEye;
    return 1.6 - dot(fromEye, fromEye) * 0.012;
}

// The pattern lies on the plane the surface faces most.
vec2 SurfaceUv(vec3 n, vec3 world, float scale)
{
    vec3 a = abs(n);
    vec3 p = world * scale;
    return a.y > a.x && a.y > a.z ? p.xz : (a.x > a.z ? p.zy : p.xy);
}
