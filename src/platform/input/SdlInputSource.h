#pragma once

#include "platform/core/Vec2.h"
#include "platform/input/Key.h"

union SDL_Event;
struct SDL_Window;

namespace zv {

class Input;

// Turns the window's SDL events into injections on Input: fingers (normalized, top-left origin) and
// the mouse (window points) become pixels from the bottom-left corner.
class SdlInputSource {
public:
    // With a window, the pixel size is read from its drawable so high-density screens map right.
    explicit SdlInputSource(Input& input, SDL_Window* window = nullptr);

    void Handle(const SDL_Event& event);
    // Puts the mouse in relative mode while Input says the pointer is captured.
    void SyncPointerCapture();

    static Key TranslateScancode(int scancode);

private:
    void Resize(int windowWidth, int windowHeight);
    Vec2 FingerToPixels(float x, float y) const;
    Vec2 WindowToPixels(int x, int y) const;

    Input& input_;
    SDL_Window* window_;
    Vec2 pixelSize_;
    Vec2 pixelsPerPoint_{1.0f, 1.0f};
    bool relativeMode_ = false;
};

} // namespace zv
