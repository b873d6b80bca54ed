// Without branches: the rasteriser runs both sides of an if for every pixel anyway. The drifting
// density is compiled in only where FOG_NOISE is defined.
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

// The drift thins and thickens the fog but for where it is whole: the far end stays hidden, so that
// what lies past it need not be drawn.
float DriftedFog(float fog, float drift)
{
    return max(clamp(fog * drift, 0.0, 1.0), 5.0 * fog - 4.0);
}

float FogFactor(vec3 world)
{
    float distance = length(world - uEye);
    float f = uFog.w < 0.5 ? 0.0 : (uFog.w < 1.5 ? LinearFog(distance) : ExponentialFog(distance));
    return DriftedFog(f, FogDrift(world));
}
