// Screen-space quads in pixels: UI, text and HUD shapes.
layout(location = 0) in vec2 aPosition;   // pixels from the bottom-left corner
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aParams;
layout(location = 4) in float aMode;

uniform vec2 uScreen;

out vec2 vUv;
out vec4 vColour;
out vec4 vParams;
out float vMode;

void main()
{
    vUv = aUv;
    vColour = aColour;
    vParams = aParams;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
