#include "platform/render/gl/Window.h"

#include "platform/core/Log.h"
#include "platform/input/SdlInputSource.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zv {

bool Window::SoftwareRasteriser() const
{
    return std::ranges::any_of(std::array<std::string_view, 3>{"llvmpipe", "softpipe", "swrast"},
                               [this](std::string_view name) { return rendererName_.find(name) != std::string::npos; });
}

namespace {

#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kPlatformOffersOnlyGles = true;
#else
constexpr bool kPlatformOffersOnlyGles = false;
#endif

struct ContextKind {
    bool gles;
    int major;
    int minor;

    std::string Name() const
    {
        return std::string(gles ? "OpenGL ES " : "OpenGL ") + std::to_string(major) + "." + std::to_string(minor) +
               (gles ? "" : " core");
    }
};

void AskFor(const ContextKind& kind)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
}

// What the context offers, as epoxy counts it: ten times the version, for desktop and ES alike.
bool Offers(const ContextKind& kind)
{
    return epoxy_is_desktop_gl() != kind.gles && epoxy_gl_version() >= kind.major * 10 + kind.minor;
}

// A driver that compiles its shaders itself (a software rasteriser's) allocates and frees megabytes
// of scratch for every program, on this thread and on its shader cache's writer. The allocator's
// defaults would give each thread a heap of its own and, after such a burst, keep tens of megabytes
// of freed blocks for reuse. One heap, blocks from 128 KB handed back as they are freed and at most
// 4 MB of free heap kept at its top keep that scratch from adding to the peak. Steady play allocates
// no blocks that large, so the frames pay nothing for it.
void KeepTheDriversScratchSmall()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, 32 * kLargeBlockBytes);
#endif
}

} // namespace

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Handles()
    {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error)
{
    KeepTheDriversScratchSmall();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    // Asked for before the window is made: SDL loads the matching library (GLX, or EGL where GLX
    // cannot make an ES context) along with it.
    const ContextKind kind = settings.gles || kPlatformOffersOnlyGles ? ContextKind{true, 3, 0} : ContextKind{false, 3, 3};
    AskFor(kind);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer may draw the scene straight into the window, so it needs depth; never samples.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    handles->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (handles->window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    handles->context = SDL_GL_CreateContext(handles->window);
    if (handles->context == nullptr) {
        error = "cannot create an " + kind.Name() + " context: " + SDL_GetError();
        return nullptr;
    }
    if (!Offers(kind)) {
        error = kind.Name() + " or newer is needed; the driver offers " + (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }

    std::unique_ptr<Window> window(new Window(std::move(handles)));
    window->rendererName_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->versionText_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->gles_ = kind.gles;
    int depthBits = 0;
    window->hasDepth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 16;
    window->SetVsync(settings.vsync);
    Log::Info("asked for " + kind.Name() + ", got " + window->versionText_ + " on " + window->rendererName_);
    return window;
}

Vec2 Window::DrawableSize() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(handles_->window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

SdlInputSource Window::MakeInputSource(Input& input) const { return SdlInputSource(input, handles_->window); }

bool Window::PumpEvents(SdlInputSource* source)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            closeRequested_ = true;
        }
        if (source != nullptr) {
            source->Handle(event);
        }
    }
    return !closeRequested_;
}

void Window::SetVsync(bool on)
{
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
        Log::Info(std::string("vsync is not available: ") + SDL_GetError());
    }
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(handles_->window, width, height); }

void Window::Swap()
{
    SDL_GL_SwapWindow(handles_->window);
    ++swapCount_;
}

} // namespace zv
