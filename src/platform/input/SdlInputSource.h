#pragma once

#include "platform/core/Vec2.h"
#include "platform/input/Key.h"

union SDL_Event;
struct SDL_Window;

namespace zv {

class AppLifecycleListener;
class Input;
class SdlGameControllers;

// Turns the window's SDL events into injections on Input: fingers (normalized, top-left origin) and
// the mouse (window points) become pixels from the bottom-left corner. Game controllers' events go to
// the controllers, and the app's life (background, foreground, low memory, ending) to its listener.
class SdlInputSource {
public:
    // With a window, the pixel size is read from its drawable so high-density screens map right.
    explicit SdlInputSource(Input& input, SDL_Window* window = nullptr);

    void Handle(const SDL_Event& event);
    void SetControllers(SdlGameControllers* controllers) { controllers_ = controllers; }
    void SetLifecycleListener(AppLifecycleListener* listener) { lifecycle_ = listener; }

    // Sent to the background (or, on a desktop, minimised or hidden) and not back yet.
    bool InBackground() const { return inBackground_; }
    // The window was closed, the app asked to quit or the system is ending it.
    bool QuitRequested() const { return quitRequested_; }
    // Sleeps on the event queue, handling every event, until the app is back in the foreground or
    // asked to quit; returns at once when it is not in the background.
    void WaitWhileInBackground();
    // Puts the mouse in relative mode while Input says the pointer is captured.
    void SyncPointerCapture();

    static Key TranslateScancode(int scancode);

private:
    void Resize(int windowWidth, int windowHeight);
    Vec2 FingerToPixels(float x, float y) const;
    Vec2 WindowToPixels(int x, int y) const;
    void HandleWindowEvent(const SDL_Event& event);
    void GoToBackground();
    void ComeToForeground();

    Input& input_;
    SDL_Window* window_;
    Vec2 pixelSize_;
    Vec2 pixelsPerPoint_{1.0f, 1.0f};
    bool relativeMode_ = false;
    SdlGameControllers* controllers_ = nullptr;
    AppLifecycleListener* lifecycle_ = nullptr;
    bool inBackground_ = false;
    bool quitRequested_ = false;
};

} // namespace zv
