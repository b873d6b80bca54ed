// UI, text and HUD shapes, premultiplied. SPRITE_MODE (a SpriteMode) is compiled in, one program a
// shape: the rasteriser would run every shape's branch for every pixel of an uber-shader.
in vec2 vUv;
in vec4 vColour;
in vec4 vParams;

uniform sampler2D uFont;

out vec4 fragColour;

const float kTurn = 6.28318530718;

// Soft edge of a disc or ring whose uv runs -1..1; params.x is the inner radius.
float Disc(vec2 c, float inner)
{
    float d = length(c);
    float w = max(fwidth(d), 1e-4);
    float outside = smoothstep(1.0, 1.0 - w, d);
    float hole = inner > 0.0 ? smoothstep(inner - w, inner, d) : 1.0;
    return outside * hole;
}

void main()
{
    vec4 colour = vColour;
#if SPRITE_MODE == 1       // glyph
    colour.a *= texture(uFont, vUv).r;
#elif SPRITE_MODE == 2     // disc or ring
    colour.a *= Disc(vUv, vParams.x);
#elif SPRITE_MODE == 3     // radial fill: amount, clockwise, from the bottom, ring inner radius (<0: none)
    vec2 from = vParams.z > 0.5 ? -vUv : vUv;
    float turn = fract(atan(from.x, from.y) / kTurn + 1.0);   // 0 at the top, growing clockwise
    if (vParams.y < 0.5) {
        turn = 1.0 - turn;
    }
    if (turn > vParams.x) {
        discard;
    }
    colour.a *= vParams.w >= 0.0 ? Disc(vUv, vParams.w) : 1.0;
#endif
    if (colour.a <= 0.002) {
        discard;
    }
    fragColour = vec4(colour.rgb * colour.a, colour.a);
}
