// Decals, kind 2 onwards; they cover few pixels, so one program serves every kind.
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
