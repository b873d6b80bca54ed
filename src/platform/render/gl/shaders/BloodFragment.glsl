// The blood overlay, on its own: it covers much of the screen. params.x is the strength; red
// towards the edges with ragged borders.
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
