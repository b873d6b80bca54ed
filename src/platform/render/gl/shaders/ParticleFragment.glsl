// Particles (kind 0: a soft dot) and trail ribbons (kind 1: fading towards their edges).
void main()
{
    vec2 c = vUv * 2.0 - 1.0;
    float soft = smoothstep(1.0, 0.35, length(c));
    float ribbon = 1.0 - abs(c.y);
    Output(vColour.rgb, vColour.a * (vKindFog.x < 0.5 ? soft : ribbon));
}
