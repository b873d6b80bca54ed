/*
 * Draws a whole frame with OpenGL: meshes, then decals, trails and particles, then the HUD,
 * through the render targets to the window. The constructor finds the engine's systems, builds the
 * programs and follows the quality settings; RenderFrame then runs the passes in order and
 * collects their statistics. Everything lives in a shared State, whose ready flag gates drawing,
 * and a failed build or Shutdown clears it. Screenshots and the brightness measurement read back
 * the final frame. Creating, drawing and releasing all need the OpenGL context to be current.
 */
#include "platform/render/gl/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchControls.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/Decal.h"
#include "platform/render/DrawList.h"
#include "platform/render/FogSettings.h"
#include "platform/render/HitMarker.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ThreatRadar.h"
#include "platform/render/Trail.h"
#include "platform/render/gl/EffectBatch.h"
#include "platform/render/gl/FogFrame.h"
#include "platform/render/gl/FogUniforms.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/HudPainter.h"
#include "platform/render/gl/MeshPass.h"
#include "platform/render/gl/RenderTargets.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/SpriteBatch.h"
#include "platform/render/gl/SpritePrograms.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/UiSystem.h"

#include <epoxy/gl.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zv {
namespace {

// A location of -1 is one OpenGL ignores, so the defaults are harmless until the program is built.
struct EffectUniforms {
    int viewProjection = -1;
    FogUniforms fog;
};

EffectUniforms EffectUniformsOf(const ShaderProgram& program)
{
    return {program.Uniform("uViewProjection"), FogUniforms::Of(program)};
}

// Compiling a program leaves megabytes of the compiler's scratch free inside the heap, where the
// allocator keeps them, and so does a level let go; the pages go back to the system at once.
void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Only glibc has this call; elsewhere the function does nothing.
    malloc_trim(0);
#endif
}

} // namespace

// Held by shared_ptr so that the quality listener can keep a weak reference and notice when the
// renderer has gone. The system pointers are borrowed from the engine and may be null.
struct Renderer::State {
    Engine& engine;
    Window& window;
    UiSystem* ui = nullptr;
    TouchControls* controls = nullptr;
    FogSettings* fog = nullptr;
    QualitySettings* quality = nullptr;
    int qualityListener = 0;

    std::string error;
    bool ready = false;
    bool shutDown = false;

    ShaderProgram particleProgram;
    ShaderProgram decalProgram;
    SpritePrograms spritePrograms;
    ShaderProgram bloodProgram;
    EffectUniforms particleUniforms{};
    EffectUniforms decalUniforms{};
    int bloodScreen = -1;

    FontAtlas font;
    unsigned fontTexture = 0;
    RenderTargets targets;
    DrawList drawList;
    MeshPass meshPass;
    SpriteBatch sprites;
    EffectBatch effects;
    // Constructed from the two members above, so both must stay declared before it.
    HudPainter hud{sprites, font};

    float renderScale = 1.0f;
    int samples = 0;
    // Strength of the fog's noise; anything above 0 also selects the drifting mesh programs.
    float fogNoise = 0.0f;
    FrameStats stats;
    // The window's swap count when the last frame was drawn. While it is unchanged, a frame drawn
    // straight into the window can still be read.
    int swapsAtRender = -1;
    // Resident mesh programs after the last frame; a rise means something was compiled.
    int programsBuilt = 0;
    bool lumaWanted = false;
    std::optional<float> sceneLuma;
    std::vector<unsigned char> lumaPixels;

    State(Engine& e, Window& w) : engine(e), window(w) {}

    bool Build();
    bool BuildFontTexture();
    void ApplyQuality(const QualityLevel& level);
    void Release();
    void DrawMeshes(const Camera& camera, const Mat4& viewProjection, const FogFrame& fogFrame);
    void DrawEffects(const Camera& camera, const Mat4& viewProjection, const FogFrame& fogFrame);
    void DrawHud(Vec2 screen);
    void DrawEffectRange(const ShaderProgram& program, const EffectUniforms& u, const Mat4& viewProjection,
                         const FogFrame& fogFrame, bool decals);
    // Straight into the window where the targets allow it; offscreen otherwise.
    void RenderFrame(bool allowDirect);
    void ReadSceneLuma();
};

// Stops at the first piece that fails, with the reason in error. Whatever was built by then stays
// until Release. Uniform locations are read after the builds, since they exist only in a linked
// program.
bool Renderer::State::Build()
{
    const std::string noiseAndFog = std::string(shaders::kNoise) + std::string(shaders::kFog);
    // Effect quads are small: their fog, drift included, is worked out per corner.
    const std::string effectVertex = std::string(shaders::kDriftDefine) + noiseAndFog + std::string(shaders::kEffectVertex);
    const std::string decalPrelude = std::string(shaders::kNoise) + std::string(shaders::kEffectOutput);
    if (!particleProgram.Build("particle", effectVertex, shaders::kParticleFragment, error, shaders::kEffectOutput) ||
        !decalProgram.Build("decal", effectVertex, shaders::kDecalFragment, error, decalPrelude) ||
        !spritePrograms.Build(error) ||
        !bloodProgram.Build("blood", shaders::kSpriteVertex, shaders::kBloodFragment, error, shaders::kNoise)) {
        return false;
    }
    particleUniforms = EffectUniformsOf(particleProgram);
    decalUniforms = EffectUniformsOf(decalProgram);
    bloodScreen = bloodProgram.Uniform("uScreen");
    if (!BuildFontTexture()) {
        return false;
    }
    sprites.Create();
    effects.Create();
    meshPass.Create(window.SoftwareRasteriser());
    return true;
}

bool Renderer::State::BuildFontTexture()
{
    if (!font.Build(error)) {
        return false;
    }
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // The atlas rows are single bytes without padding, while OpenGL's default expects each row to
    // start on a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Pixels().data());
    // OpenGL has taken its own copy by now, so the one in main memory can go.
    font.ReleasePixels();
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Runs at start and on each change of quality. Configuring here allocates the targets at once;
// RenderFrame repeats the call with the stored scale and samples, which costs little when nothing
// changed.
void Renderer::State::ApplyQuality(const QualityLevel& level)
{
    renderScale = level.renderScale;
    samples = level.antiAliasingSamples;
    fogNoise = level.fogDetail == FogDetail::PixelNoise ? 0.6f : 0.0f;
    const Vec2 size = window.DrawableSize();
    targets.Configure(static_cast<int>(size.x), static_cast<int>(size.y), renderScale, samples, window.HasDepth());
}

// Reached from Shutdown and again from the destructor, and also after a failed Build, so each step
// has to cope with things already gone or not yet created.
void Renderer::State::Release()
{
    targets.Release();
    meshPass.Release();
    sprites.Release();
    effects.Release();
    particleProgram.Release();
    decalProgram.Release();
    spritePrograms.Release();
    bloodProgram.Release();
    if (fontTexture != 0) {
        glDeleteTextures(1, &fontTexture);
        fontTexture = 0;
    }
}

void Renderer::State::DrawMeshes(const Camera& camera, const Mat4& viewProjection, const FogFrame& fogFrame)
{
    const Transform& view = camera.transform();
    // Whole fog hides a thing only against a background of the fog's own colour.
    const Rgba& background = camera.background;
    // The tolerance of 0.002 is about half a step of an 8-bit channel (1/255 is roughly 0.0039),
    // so colours this close look the same on screen.
    const bool foggedBackground = fog != nullptr && std::abs(background.r - fog->colour.r) < 0.002f &&
                                  std::abs(background.g - fog->colour.g) < 0.002f &&
                                  std::abs(background.b - fog->colour.b) < 0.002f;
    // Infinity turns the fog's culling off: against another background a fully fogged object still
    // shows as a silhouette.
    const float fogHidesBeyond = foggedBackground ? fog->HidesBeyond() : std::numeric_limits<float>::infinity();
    drawList.Build({view.Position(), view.Forward(), viewProjection, fogHidesBeyond}, MeshRenderer::Live(),
                   Light::Live());
    stats.pointLights = drawList.Lights().PointCount();
    stats.meshInstances = static_cast<int>(drawList.Items().size());
    const bool drawn = meshPass.Draw(drawList, viewProjection, fogFrame, fogNoise > 0.0f, error);
    stats.meshDrawCalls = meshPass.DrawCalls();
    stats.meshPrograms = meshPass.ResidentPrograms();
    // Compares with the previous frame, so the heap is trimmed after a frame that raised the count
    // and not on every frame.
    if (stats.meshPrograms > programsBuilt) {
        ReturnFreedMemory();
    }
    programsBuilt = stats.meshPrograms;
    // This frame still gets its effects and HUD, but with ready cleared the following calls to
    // Render draw nothing.
    if (!drawn) {
        Log::Error("renderer: " + error);
        ready = false;
    }
}

// The program is made current first because the uniform calls write to the current one. The decals
// flag chooses which part of the uploaded quads is drawn.
void Renderer::State::DrawEffectRange(const ShaderProgram& program, const EffectUniforms& u, const Mat4& viewProjection,
                                      const FogFrame& fogFrame, bool decals)
{
    program.Use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    u.fog.Set(fogFrame);
    if (decals) {
        effects.DrawDecals();
    } else {
        effects.DrawOthers();
    }
}

// Gathers all quads into one upload, decals first. EndDecals marks where they stop, so it must
// come after the last decal and before the first trail. Decals and the rest are then drawn as two
// ranges with different programs.
void Renderer::State::DrawEffects(const Camera& camera, const Mat4& viewProjection, const FogFrame& fogFrame)
{
    const Transform& view = camera.transform();
    const Vec3 eye = view.Position();
    effects.Begin();
    for (const Decal* decal : Decal::Live()) {
        effects.AddDecal(*decal);
    }
    effects.EndDecals();
    for (const Trail* trail : Trail::Live()) {
        effects.AddTrail(*trail, eye);
    }
    const Vec3 right = view.Right();
    const Vec3 up = view.Up();
    for (const ParticleEffect* effect : ParticleEffect::Live()) {
        effects.AddParticles(*effect, right, up);
    }
    stats.effectQuads = effects.QuadCount();
    if (effects.QuadCount() == 0) {
        return;
    }
    effects.Upload();
    glEnable(GL_DEPTH_TEST);
    // Effects are tested against the meshes' depth but do not write their own, so one transparent
    // quad does not cut a hole in another behind it.
    glDepthMask(GL_FALSE);
    // Quads are drawn whichever way they wind, so a trail or decal seen from behind does not
    // vanish.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Expects colours already multiplied by their alpha. A colour with alpha 0 is then simply
    // added to what lies behind, so glowing and covering effects share one blend state.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the quads slightly towards the viewer, so a decal lying on a wall
    // passes the depth test instead of flickering against it.
    glPolygonOffset(-1.0f, -2.0f);
    if (effects.DecalCount() > 0) {
        DrawEffectRange(decalProgram, decalUniforms, viewProjection, fogFrame, true);
    }
    // With 7 quads of which 3 are decals, 4 trail and particle quads remain for this range.
    if (effects.QuadCount() > effects.DecalCount()) {
        DrawEffectRange(particleProgram, particleUniforms, viewProjection, fogFrame, false);
    }
    // Later passes do not expect the offset. The depth mask has to be on again as well, because it
    // also governs clearing.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws two sprite batches over the final frame, in pixels of the given screen size: the blood
// with its own program, then everything else. Depth testing is off, so what is drawn later lies on
// top.
void Renderer::State::DrawHud(Vec2 screen)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The blood lies under everything else and covers much of the screen, so it has its own program.
    stats.spriteDrawCalls = 0;
    sprites.Begin(screen);
    hud.Begin(screen);
    hud.Blood(BloodOverlay::DrawnStrength());
    bloodProgram.Use();
    glUniform2f(bloodScreen, screen.x, screen.y);
    // The blood has to be flushed while its program is still current; the next batch brings its
    // own programs.
    sprites.Flush();
    stats.spriteDrawCalls += sprites.DrawCalls();

    // A batch that fills up is drawn while quads are still being added, so the programs are ready first.
    spritePrograms.SetScreen(screen, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    sprites.Begin(screen, &spritePrograms);
    // The order of these loops is the layering: radar at the bottom, then damage directions,
    // crosshairs, hit markers and touch controls, with the UI above them all.
    for (const ThreatRadar* radar : ThreatRadar::Live()) {
        hud.DrawThreatRadar(*radar);
    }
    for (const DamageDirection* indicator : DamageDirection::Live()) {
        hud.DrawDamageDirection(*indicator);
    }
    for (const Crosshair* crosshair : Crosshair::Live()) {
        hud.DrawCrosshair(*crosshair);
    }
    for (const HitMarker* marker : HitMarker::Live()) {
        hud.DrawHitMarker(*marker);
    }
    if (controls != nullptr) {
        hud.Controls(*controls);
    }
    if (ui != nullptr) {
        hud.Ui(*ui);
    }
    sprites.Flush();
    stats.spriteDrawCalls += sprites.DrawCalls();
    glDisable(GL_BLEND);
}

// Runs one frame from clearing to Present; swapping the window is left to others. Without a main
// camera the scene is cleared to black and the HUD is still drawn.
void Renderer::State::RenderFrame(bool allowDirect)
{
    stats = {};
    const Vec2 size = window.DrawableSize();
    // Must precede ViewProjectionMatrix below, so the camera works with the current window size.
    if (Camera::ViewportSize() != size) {
        Camera::SetViewportSize(size);
    }
    // Called every frame, which is how the targets follow a resized window or a change of
    // allowDirect.
    targets.Configure(static_cast<int>(size.x), static_cast<int>(size.y), renderScale, samples, allowDirect);

    const Camera* camera = Camera::Main();
    targets.BindScene();
    const Rgba background = camera != nullptr ? camera->background : Rgba{0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(background.r, background.g, background.b, 1.0f);
    // glClear leaves the depth buffer untouched while depth writes are off, and old depths would
    // then hide the new frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera != nullptr) {
        const Mat4 viewProjection = camera->ViewProjectionMatrix();
        const FogFrame fogFrame = FogFrame::Of(fog, camera->transform().Position(), fogNoise, engine.clock.time);
        DrawMeshes(*camera, viewProjection, fogFrame);
        DrawEffects(*camera, viewProjection, fogFrame);
    }
    targets.ResolveScene();
    // Sits between resolving and the HUD, so the measurement covers the scaled scene alone,
    // without blood, crosshair or menus.
    if (lumaWanted) {
        ReadSceneLuma();
    }
    // In direct mode this binds the same window framebuffer the scene went into, so the HUD lands
    // on top of it.
    targets.BindFinal();
    DrawHud({static_cast<float>(targets.FinalWidth()), static_cast<float>(targets.FinalHeight())});
    targets.Present();
    swapsAtRender = window.SwapCount();
}

// Averages the brightness of all pixels of the final frame. The flag is cleared first, so one
// request gives one measurement. Reading back makes the CPU wait for the drawing, which is why it
// happens only on request. The pixel buffer is kept for the next time.
void Renderer::State::ReadSceneLuma()
{
    lumaWanted = false;
    const int width = targets.FinalWidth();
    const int height = targets.FinalHeight();
    lumaPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    targets.BindFinalForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, lumaPixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < lumaPixels.size(); i += 4) {
        // The weights add up to 1, so the result stays on the bytes' scale of 0 to 255: white
        // gives 255, pure green about 150.
        sum += 0.299 * lumaPixels[i] + 0.587 * lumaPixels[i + 1] + 0.114 * lumaPixels[i + 2];
    }
    const double count = static_cast<double>(width) * static_cast<double>(height);
    sceneLuma = count > 0.0 ? static_cast<float>(sum / count) : 0.0f;
}

// A failed build leaves the renderer constructed but not ready, with the reason in Error, and no
// listener is added. Without quality settings the defaults of QualityLevel apply.
Renderer::Renderer(Engine& engine, Window& window) : state_(std::make_shared<State>(engine, window))
{
    State& s = *state_;
    s.ui = engine.FindSystem<UiSystem>();
    s.controls = engine.FindSystem<TouchControls>();
    s.fog = engine.FindSystem<FogSettings>();
    s.quality = engine.FindSystem<QualitySettings>();
    s.ready = s.Build();
    if (!s.ready) {
        Log::Error("renderer: " + s.error);
        return;
    }
    if (s.quality != nullptr) {
        s.ApplyQuality(s.quality->Current());
        // A strong reference held by the listener would keep the state alive for as long as the
        // listener stays registered.
        const std::weak_ptr<State> weak = state_;
        s.qualityListener = s.quality->AddListener([weak](const QualityLevel& level, int) {
            // Besides a state that has gone, this skips one that is no longer ready, so a late
            // change of quality does not create targets after Shutdown.
            if (const std::shared_ptr<State> state = weak.lock(); state && state->ready) {
                state->ApplyQuality(level);
            }
        });
    } else {
        s.ApplyQuality(QualityLevel{});
    }
}

Renderer::~Renderer()
{
    // The quality settings may already be gone; only Shutdown may speak to them. A listener left
    // behind finds the state gone and does nothing.
    state_->Release();
}

// Call it while the quality settings still exist, since it takes the listener off them. The flag
// makes repeated calls return early, and clearing ready stops later drawing and quality changes
// from touching released objects.
void Renderer::Shutdown()
{
    State& s = *state_;
    if (s.shutDown) {
        return;
    }
    s.shutDown = true;
    if (s.quality != nullptr && s.qualityListener != 0) {
        s.quality->RemoveListener(s.qualityListener);
        s.qualityListener = 0;
    }
    s.ready = false;
    s.Release();
}

bool Renderer::Ready() const { return state_->ready; }

const std::string& Renderer::Error() const { return state_->error; }

// Purges programs as well as the copies of vanished meshes, so the next scene compiles what it
// needs again.
void Renderer::SceneUnloaded()
{
    if (state_->ready) {
        state_->meshPass.Purge();
        ReturnFreedMemory();
    }
}

// Returns how many meshes were dropped, 0 when the renderer is not ready. Those still in use are
// uploaded again when next drawn.
std::size_t Renderer::ReleaseMeshCache()
{
    if (!state_->ready) {
        return 0;
    }
    const std::size_t released = state_->meshPass.ReleaseMeshes();
    ReturnFreedMemory();   // a warning of low memory is answered with pages, not only free lists
    return released;
}

void Renderer::Render()
{
    State& s = *state_;
    if (s.ready) {
        // Drawing straight into the window relies on the window's own depth buffer, so it is
        // allowed only when there is one.
        s.RenderFrame(s.window.HasDepth());
    }
}

// Saves the last frame as a PNG, HUD included. Although const, it may render again through the
// shared state, which also replaces the last frame's statistics.
bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const
{
    State& s = *state_;
    if (!s.ready) {
        error = "cannot save " + path + ": the renderer is not running";
        return false;
    }
    // A frame drawn straight into the window is gone once it was swapped; draw it again offscreen.
    if (s.targets.Direct() && s.swapsAtRender != s.window.SwapCount()) {
        // Passing false makes Configure build the offscreen targets; the next ordinary Render may
        // switch back to direct drawing, which frees them again. An offscreen frame survives the
        // swap in its own buffer and needs no redraw.
        s.RenderFrame(false);
    }
    const int width = s.targets.FinalWidth();
    const int height = s.targets.FinalHeight();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    s.targets.BindFinalForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> upright(pixels.size());
    // At a height of 720, output row 0 comes from row 719 of the read pixels and row 719 from row
    // 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(height - 1 - y)),
                    rowBytes, upright.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    // Blending leaves arbitrary values in the alpha channel, which a PNG viewer would show as
    // see-through areas.
    for (std::size_t i = 3; i < upright.size(); i += 4) {
        upright[i] = 255;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, upright.data(), static_cast<int>(rowBytes)) == 0) {
        error = "cannot write the screenshot " + path + " (is the folder there and writable?)";
        return false;
    }
    return true;
}

// Only leaves a request; the next rendered frame measures, and TakeSceneLuma then hands over the
// result.
void Renderer::MeasureSceneLuma() { state_->lumaWanted = true; }

// Empties the stored value, so each measurement is handed out once. The result is empty until a
// requested frame has been drawn.
std::optional<float> Renderer::TakeSceneLuma()
{
    std::optional<float> luma = state_->sceneLuma;
    state_->sceneLuma.reset();
    return luma;
}

Vec2 Renderer::SceneBufferSize() const
{
    return {static_cast<float>(state_->targets.SceneWidth()), static_cast<float>(state_->targets.SceneHeight())};
}

// The count after the driver's cap, 0 without anti-aliasing, so it can be lower than the quality
// level asks for.
int Renderer::AntiAliasingSamples() const { return state_->targets.Samples(); }

// Refers to live state: the numbers are reset at the start of the next frame, so copy them to keep
// them.
const Renderer::FrameStats& Renderer::LastFrame() const { return state_->stats; }

} // namespace zv
