// UI, text and HUD shapes, premultiplied; vMode picks the shape.
in vec2 vUv;
in vec4 vColour;
in vec4 vParams;
in float vMode;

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
    if (vMode < 0.5) {              // plain rectangle
    } else if (vMode < 1.5) {       // glyph
        colour.a *= texture(uFont, vUv).r;
    } else if (vMode < 2.5) {       // disc or ring
        colour.a *= Disc(vUv, vParams.x);
    } else if (vMode < 3.5) {       // radial fill: amount, clockwise, from the bottom, ring inner radius (<0: none)
        float angle = atan(vUv.x, vUv.y);            // 0 at the top, growing clockwise
        if (vParams.z > 0.5) {
            angle = atan(-vUv.x, -vUv.y);
        }
        float turn = fract(angle / kTurn + 1.0);
        if (vParams.y < 0.5) {
            turn = 1.0 - turn;
        }
        if (turn > vParams.x) {
            discard;
        }
        if (vParams.w >= 0.0) {
            colour.a *= Disc(vUv, vParams.w);
        }
    }
    if (colour.a <= 0.002) {
        discard;
    }
    fragColour = vec4(colour.rgb * colour.a, colour.a);
}
