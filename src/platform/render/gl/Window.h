#pragma once

#include "platform/core/Vec2.h"

#include <memory>
#include <string>

namespace zv {

class Input;
class SdlInputSource;

struct WindowSettings {
    std::string title = "Zorvane";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    // Desktop-sized: fills the screen at its own resolution.
    bool fullscreen = false;
    bool vsync = false;
    // Never shown; for screenshots and tests. A hidden window renders exactly like a visible one.
    bool hidden = false;
    // An OpenGL ES 3.0 context, as a phone has, in place of desktop OpenGL 3.3 core. Platforms that
    // offer only ES get it whatever this says.
    bool gles = false;
};

// The game's window with an OpenGL 3.3 core or OpenGL ES 3.0 context, current on the calling thread
// from Open until destruction. Open it before the engine and destroy it after, so the renderer can
// free its objects.
class Window {
public:
    // Null with `error` set when there is no display or no suitable OpenGL; never crashes.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pixels, which differ from window points on high-density screens.
    Vec2 DrawableSize() const;
    // What the driver calls itself, for the log ("llvmpipe ...").
    const std::string& RendererName() const { return rendererName_; }
    // Drawn by the processor (Mesa's software drivers), not by a GPU.
    bool SoftwareRasteriser() const;
    const std::string& VersionText() const { return versionText_; }
    // Whether the context is OpenGL ES rather than desktop OpenGL.
    bool Gles() const { return gles_; }

    // An input source that maps this window's events to pixels.
    SdlInputSource MakeInputSource(Input& input) const;
    // Hands every pending event to `source` (may be null); returns false once the window was asked
    // to close.
    bool PumpEvents(SdlInputSource* source);
    bool CloseRequested() const { return closeRequested_; }
    void SetVsync(bool on);
    // In window points; the drawable follows, and the game lays itself out again on the next frame.
    void SetSize(int width, int height);
    void Swap();
    // Swaps so far: after one, what was drawn into the window is gone.
    int SwapCount() const { return swapCount_; }
    // Whether the window's own framebuffer has the depth buffer a scene needs.
    bool HasDepth() const { return hasDepth_; }

private:
    struct Handles;
    explicit Window(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
    std::string rendererName_;
    std::string versionText_;
    bool closeRequested_ = false;
    int swapCount_ = 0;
    bool hasDepth_ = false;
    bool gles_ = false;
};

} // namespace zv
