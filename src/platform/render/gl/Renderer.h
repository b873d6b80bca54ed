#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec2.h"

#include <memory>
#include <optional>
#include <string>

namespace zv {

class Engine;
class Window;

// Draws each frame from the main camera, then the HUD and the UI on top, and shows the result in
// the window: straight into it at full scale without samples, through its own framebuffers
// otherwise. Add it last, after the standard systems (it finds the UI,
// touch controls, fog and quality settings once, when it is made) and while the window's context
// is current. Call Shutdown before the engine goes away: it stops listening to the quality settings
// and frees the GPU objects while both still exist. Without it the renderer is still safe whichever
// order the engine destroys its systems in, since it never speaks to the quality settings from its
// destructor and its listener goes quiet once it is gone.
class Renderer final : public EngineSystem {
public:
    struct FrameStats {
        int meshInstances = 0;
        int meshDrawCalls = 0;
        int effectQuads = 0;
        int spriteDrawCalls = 0;
        int pointLights = 0;
        int meshPrograms = 0;   // built and resident, whether drawn with this frame or not
    };

    Renderer(Engine& engine, Window& window);
    ~Renderer() override;

    // False when the shaders or the font could not be built; Error() says why and Render does nothing.
    bool Ready() const;
    const std::string& Error() const;

    void Render() override;
    void SceneUnloaded() override;
    // Frees the GPU copies of the meshes, which are uploaded again when next drawn; returns how many
    // went. For a low-memory warning.
    std::size_t ReleaseMeshCache();
    // Stops listening to the quality settings and frees the GPU objects; idempotent.
    void Shutdown();

    // Writes the last rendered frame as an upright PNG; false with `error` naming the file. A frame
    // already swapped out of the window is drawn again offscreen, from the scene as it stands.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    // Asks for the mean luma (0-255, Rec. 601 weights) of the next frame's world, read before the HUD
    // is drawn over it; TakeSceneLuma hands it over once, after that frame.
    void MeasureSceneLuma();
    std::optional<float> TakeSceneLuma();

    // Pixels of the buffer the world is drawn into (the window's size times the render scale).
    Vec2 SceneBufferSize() const;
    int AntiAliasingSamples() const;
    const FrameStats& LastFrame() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace zv
