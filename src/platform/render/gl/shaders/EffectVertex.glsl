// The fog prelude comes before this body: effect quads are small, so their fog is worked out per
// corner.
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
