// Shared ending of the effect fragment shaders: fogged, premultiplied; an additive share of 1
// adds light without covering what is behind.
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
