// Frames per second of the OpenGL renderer on a busy arena, per quality level.
//
//   xvfb-run -s "-screen 0 1280x720x24" taskset -c 0,1 bench_render [--frames N] [--repeats N]
//       [--level L] [--samples N] [--clear-only] [--no-swap] [--without meshes,lamps,effects,decals,hud,blood]
//
// Each repeat draws N frames after a warm-up and reports frames per second; the best and the
// median of the repeats are printed per level. --clear-only times an empty frame (the fixed cost
// of clearing, presenting and swapping); --no-swap leaves the swap out; --without leaves parts of
// the arena out, to see what each costs.

#include "platform/core/Engine.h"
#include "platform/core/Quat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/Decal.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zv {
namespace {

// With no arguments each quality level is timed on the whole arena, swap included. A negative
// `level` or `samples` means not set, so 0 is a real choice for both: `--level 0` runs the first
// level alone.
struct Options {
    int frames = 200;
    int repeats = 5;
    int level = -1;
    int samples = -1;      // overrides every level's anti-aliasing samples when set
    bool clearOnly = false;
    bool swap = true;
    std::string without;   // comma-separated: meshes, lamps, effects, decals, hud, blood
    // A substring search, so the list is never split. It works because no part's name lies inside
    // another's; a new part must keep to that, or leaving out one would drop both.
    bool Without(const char* part) const { return without.find(part) != std::string::npos; }
};

// A value option given last has no value to take, so it falls through to the final branch and ends
// the program with status 2, as an unknown word does. `++i` consumes the value, so it is not read
// as an option too.
Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--frames" && hasValue) {
            // atoi gives 0 for text that is not a number. The floor of 1, here and for the
            // repeats, keeps the list of rates from being empty, which Median and max_element in
            // Run rely on.
            o.frames = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--repeats" && hasValue) {
            o.repeats = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--level" && hasValue) {
            o.level = std::atoi(argv[++i]);
        } else if (a == "--samples" && hasValue) {
            o.samples = std::atoi(argv[++i]);
        } else if (a == "--clear-only") {
            o.clearOnly = true;
        } else if (a == "--without" && hasValue) {
            o.without = argv[++i];
        } else if (a == "--no-swap") {
            o.swap = false;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

// A walled arena with a patterned floor, 300 boxes and spheres, lamps, a torch on the camera, a
// sun, smoke and sparks, decals and a HUD: about what a busy level shows.
void BuildArena(Engine& engine, Camera*& camera, const Options& o)
{
    const auto box = std::make_shared<const Mesh>(Mesh::Box({1.0f, 1.0f, 1.0f}));
    const auto sphere = std::make_shared<const Mesh>(Mesh::Sphere(0.5f));
    const auto floor = std::make_shared<const Mesh>(Mesh::Box({60.0f, 0.2f, 60.0f}));

    SceneObject& eye = engine.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.transform().SetPosition({0.0f, 1.7f, -12.0f});
    camera = &eye.AddComponent<Camera>();
    // As a child of the eye the torch follows the turns Run gives the camera, so its spot sweeps
    // over the arena.
    Light& torch = engine.CreateObject("torch", &eye.transform()).AddComponent<Light>();
    torch.kind = LightKind::Spot;
    torch.range = 18.0f;
    torch.intensity = 1.4f;

    Light& ambient = engine.CreateObject("ambient").AddComponent<Light>();
    ambient.kind = LightKind::Ambient;
    ambient.intensity = 0.25f;
    SceneObject& sunObject = engine.CreateObject("sun");
    sunObject.transform().SetRotation(Quat::Euler(50.0f, 30.0f, 0.0f));
    Light& sun = sunObject.AddComponent<Light>();
    sun.kind = LightKind::Directional;
    sun.intensity = 0.6f;

    MeshRenderer& ground = engine.CreateObject("floor").AddComponent<MeshRenderer>();
    ground.object().transform().SetPosition({0.0f, -0.1f, 0.0f});
    ground.mesh = floor;
    ground.texture = SurfaceTexture::Planks;
    ground.colour = {0.5f, 0.4f, 0.3f, 1.0f};

    for (int i = 0; i < (o.Without("meshes") ? 0 : 300); ++i) {
        SceneObject& object = engine.CreateObject("prop");
        // The props lie on a spiral, each about 137.5 degrees on from the last. The square root
        // slows the outward growth, so the wider rings get more props: number 0 is at radius 3,
        // number 75 at 3 + 24 * 0.5 = 15, and the other 224 lie beyond that, short of 27.
        const float angle = static_cast<float>(i) * 2.399963f;
        const float radius = 3.0f + 24.0f * std::sqrt(static_cast<float>(i) / 300.0f);
        object.transform().SetPosition({radius * std::cos(angle), 0.5f + static_cast<float>(i % 3) * 0.6f,
                                        radius * std::sin(angle)});
        object.transform().SetRotation(Quat::Euler(0.0f, static_cast<float>(i * 37 % 360), 0.0f));
        MeshRenderer& r = object.AddComponent<MeshRenderer>();
        // Shape and texture both follow the parity of `i`: boxes take textures 0, 2 and 4, spheres
        // 1, 3 and 5. That makes six pairs of mesh and texture, while the colours below run
        // through twenty.
        r.mesh = i % 2 == 0 ? box : sphere;
        r.texture = static_cast<SurfaceTexture>(i % 6);
        r.textureScale = 2.0f;
        r.colour = {0.4f + 0.5f * static_cast<float>(i % 5) / 4.0f, 0.5f, 0.4f + 0.1f * static_cast<float>(i % 4), 1.0f};
    }
    for (int i = 0; i < (o.Without("lamps") ? 0 : 12); ++i) {
        SceneObject& lamp = engine.CreateObject("lamp");
        // 0.5236 rad is 30 degrees, so twelve lamps close the circle. Neighbours stand about 7.2
        // apart, less than the range of 9, so their light overlaps.
        const float angle = static_cast<float>(i) * 0.5236f;
        lamp.transform().SetPosition({14.0f * std::cos(angle), 3.0f, 14.0f * std::sin(angle)});
        Light& light = lamp.AddComponent<Light>();
        light.kind = LightKind::Point;
        light.range = 9.0f;
        light.colour = {1.0f, 0.8f, 0.5f, 1.0f};
        light.intensity = 1.2f;
    }
    for (int i = 0; i < (o.Without("effects") ? 0 : 6); ++i) {
        SceneObject& object = engine.CreateObject("effect");
        object.transform().SetPosition({-7.5f + 3.0f * static_cast<float>(i), 0.2f, -4.0f});
        object.transform().SetRotation(Quat::LookRotation(Vec3::Up()));
        ParticleEffect& effect = object.AddComponent<ParticleEffect>();
        effect.capacity = 200;
        effect.looping = true;
        effect.duration = 1.0f;
        effect.burstCount = 0;
        // 200 particles a second living 0.8 to 1 s keep between 160 and 200 alive, which just fits
        // the capacity of 200. Raising the rate or the lifetime means raising the capacity with
        // it.
        effect.emissionRate = 200.0f;
        effect.lifetimeMin = 0.8f;
        effect.lifetimeMax = 1.0f;
        effect.gravityScale = 0.1f;
        effect.startSize = 0.25f;
        effect.endSize = 0.05f;
        effect.additive = i % 2 == 1;
        effect.startColour = {1.0f, 0.6f, 0.2f, 0.9f};
    }
    for (int i = 0; i < (o.Without("decals") ? 0 : 40); ++i) {
        SceneObject& object = engine.CreateObject("decal");
        // The decals form a patch from x = -6 to 5.7 in seven rows of z, from -6 to -4.8.
        object.transform().SetPosition({-6.0f + 0.3f * static_cast<float>(i), 0.0f, -6.0f + 0.2f * static_cast<float>(i % 7)});
        Decal& decal = object.AddComponent<Decal>();
        decal.kind = static_cast<DecalKind>(i % 4);
        decal.size = {0.4f, 0.4f};
    }

    // Set before the early return below, so that `--without hud` still keeps the blood. The value
    // belongs to the class, not to an object of this arena, so it is written in both cases.
    BloodOverlay::floorIntensity = o.Without("blood") ? 0.0f : 0.4f;
    if (o.Without("hud")) {
        return;
    }
    SceneObject& canvas = engine.CreateObject("hud");
    canvas.AddComponent<UiCanvas>();
    const char* texts[] = {"Score 12 450", "Wave 7", "Ammo 24 / 120", "Kills 38", "Time 03:12", "Best 40 100"};
    for (int i = 0; i < 6; ++i) {
        SceneObject& label = engine.CreateObject("text", &canvas.transform());
        // Three columns and two rows, by remainder and whole division: label 4 lands at x = 200 +
        // 180 = 380 and y = 660 - 50 = 610.
        label.AddComponent<UiRect>().SetAnchor({0, 0}).SetAnchoredPosition(
            {200.0f + 180.0f * static_cast<float>(i % 3), 660.0f - 50.0f * static_cast<float>(i / 3)}).SetSize({220.0f, 50.0f});
        Text& text = label.AddComponent<Text>();
        text.SetText(texts[i]);
        text.fontSize = 28.0f;
    }
    SceneObject& bar = engine.CreateObject("health", &canvas.transform());
    bar.AddComponent<UiRect>().SetAnchor({0, 0}).SetAnchoredPosition({200.0f, 60.0f}).SetSize({300.0f, 24.0f});
    Image& fill = bar.AddComponent<Image>();
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.7f);
    engine.CreateObject("crosshair").AddComponent<Crosshair>();
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 50, 60,
// 70 and 80 give 65. The list must hold at least one value.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int Run(const Options& options)
{
    std::string error;
    WindowSettings settings;
    settings.title = "render bench";
    settings.resizable = false;
    // Declared before the engine and so destroyed after it: the renderer, one of the engine's
    // systems, is built on a reference to this window.
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    if (!window) {
        std::fprintf(stderr, "bench_render: %s (run it under xvfb-run)\n", error.c_str());
        return 1;
    }
    std::printf("%s, %s\n", window->RendererName().c_str(), window->VersionText().c_str());
    const Vec2 size = window->DrawableSize();
    Camera::SetViewportSize(size);

    Engine engine;
    engine.AddSystem(std::make_unique<UiSystem>(size));
    engine.AddSystem(std::make_unique<BloodOverlay>());
    engine.AddSystem(std::make_unique<FogSettings>());
    QualitySettings& quality = engine.AddSystem(std::make_unique<QualitySettings>());
    Renderer& renderer = engine.AddSystem(std::make_unique<Renderer>(engine, *window));
    if (!renderer.Ready()) {
        std::fprintf(stderr, "bench_render: %s\n", renderer.Error().c_str());
        return 1;
    }
    Camera* camera = nullptr;
    // Without an arena `camera` stays null, which is also how the frame function knows there is
    // nothing to turn.
    if (!options.clearOnly) {
        BuildArena(engine, camera, options);
    }

    float yaw = 0.0f;
    const auto frame = [&] {
        if (camera != nullptr) {
            // `yaw` is the phase of a sweep, not an angle: the view swings 40 degrees to either
            // side, and a full swing takes about 1047 frames (2 pi / 0.006). The phase runs on
            // through warm-ups, repeats and levels.
            yaw += 0.3f;
            camera->transform().SetRotation(Quat::Euler(8.0f, std::sin(yaw * 0.02f) * 40.0f, 0.0f));
        }
        window->PumpEvents(nullptr);
        engine.RunFrame(1.0f / 60.0f);
        if (options.swap) {
            window->Swap();
        } else {
            // With no swap to end the frame, this waits until OpenGL has carried out its commands,
            // so they do not pile up from frame to frame.
            glFinish();
        }
    };

    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        if (options.level >= 0 && level != options.level) {
            continue;
        }
        if (options.samples >= 0) {
            // Written into the level's own entry before SetLevel selects it, so the override is in
            // place when the level is taken up.
            quality.levels[static_cast<std::size_t>(level)].antiAliasingSamples = options.samples;
        }
        quality.SetLevel(level);
        std::vector<double> fps;
        for (int repeat = 0; repeat < options.repeats; ++repeat) {
            // Untimed frames, so that work done only in the first frames after a change of level
            // stays out of the rate.
            for (int i = 0; i < 20; ++i) {
                frame();
            }
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.frames; ++i) {
                frame();
            }
            // Drawing commands may still be queued when the last frame returns; waiting for them
            // before the clock is read counts their time too.
            glFinish();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fps.push_back(options.frames / seconds);
        }
        // The counts describe only the last frame drawn, at the point the camera's sweep had
        // reached, while the rates cover all repeats.
        const Renderer::FrameStats& s = renderer.LastFrame();
        const Vec2 scene = renderer.SceneBufferSize();
        std::printf("%-6s scene %4.0fx%-4.0f samples %d  fps median %6.1f best %6.1f  (instances %d, calls %d, "
                    "quads %d, lamps %d)\n",
                    std::string(quality.Current().name).c_str(), scene.x, scene.y, renderer.AntiAliasingSamples(),
                    Median(fps), *std::max_element(fps.begin(), fps.end()), s.meshInstances, s.meshDrawCalls,
                    s.effectQuads, s.pointLights);
        std::fflush(stdout);
    }
    // Called while the window, and with it the OpenGL context, still exists.
    renderer.Shutdown();
    return 0;
}

} // namespace
} // namespace zv

int main(int argc, char** argv) { return zv::Run(zv::Parse(argc, argv)); }
