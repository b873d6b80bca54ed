#include "content/GameContent.h"
#include "level/ToolsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/FakeUpdateService.h"
#include "doubles/RecordingAddressOpener.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include <time.h>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

void SwitchTorchOn(const zv::Engine& engine)
{
    const zv::SceneObject* tools = engine.FindObject("Tools");
    const auto* controller = tools != nullptr ? tools->GetComponent<zv::ToolsController>() : nullptr;
    if (controller != nullptr && controller->torch != nullptr) {
        controller->torch->SetActive(true);
    }
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FrameRate {
    double framesPerSecond = 0.0;
    // Every thread's processor time a frame, the rasteriser's too: steadier than the rate on a machine
    // whose other work takes turns on the same cores.
    double cpuMillisecondsPerFrame = 0.0;
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// Frames per second over `frames` frames from the level's start, the median of `runs` runs, and the
// median processor time a frame. The torch is lit as a player lights it in a dark level, and is then
// the frame's spot lamp.

FrameRate MedianRate(zv::Engine& engine, zv::Window& window, int scene, bool torchOn, int frames, int runs)
{
    std::vector<double> rates;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        // The same game every run and every case, whatever was played before it: the monsters'
        // places and paths come from the engine's random numbers.
        engine.random().Seed(1);
        engine.LoadSceneNow(scene);
        if (torchOn) {
            SwitchTorchOn(engine);
        }
        for (int i = 0; i < 10; ++i) {
            engine.RunFrame(kFrameTime);
            window.Swap();
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        // Under callgrind (--instr-atstart=no) only these frames are counted, loading and shader
        // compiling left out: instruction counts a frame that other work on the machine cannot move.
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(kFrameTime);
            window.Swap();
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(frames / seconds);
        cpu.push_back((ProcessCpuSeconds() - cpuStart) * 1000.0 / frames);
    }
    std::sort(rates.begin(), rates.end());
    std::sort(cpu.begin(), cpu.end());
    return {rates[rates.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace

// Draws each level from its start for a while at 1280x720 on the highest quality level, with the torch
// off and then on, and prints frames per second. Frames advance game time by a fixed 1/60 s, so every
// run draws the same pictures; only the drawing is timed.
//
//   bench_level_frames [FRAMES [RUNS [CASE]]]    CASE: one level, such as 2, or 2t with the torch on
int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 240;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    // One case only, such as "2" or "2t" (level 2, torch on): one process a case under callgrind.
    const std::string only = argc > 3 ? argv[3] : "";
    zv::CapturingLogSink quiet;
    const zv::ScopedLogSink scope(quiet);

    zv::WindowSettings settings;
    settings.hidden = true;
    const char* gles = std::getenv("ZORVANE_GLES");   // 1: through OpenGL ES 3.0, as on a phone
    settings.gles = gles != nullptr && std::string_view(gles) == "1";
    std::string error;
    auto window = zv::Window::Open(settings, error);
    if (window == nullptr) {
        std::fprintf(stderr, "bench_level_frames: no window (%s); run it under Xvfb\n", error.c_str());
        return 1;
    }
    zv::Engine engine(1);
    zv::EngineSetup::AddStandardSystems(engine);
    engine.AddSystem(zv::PreferenceStore::OpenInMemory());
    engine.AddSystem(std::make_unique<zv::FakeLeaderboardClient>());
    engine.AddSystem(std::make_unique<zv::RecordingAddressOpener>());
    engine.AddSystem(std::make_unique<zv::FakeUpdateService>());
    zv::GameContent::RegisterTemplates(engine);
    zv::GameContext addresses;
    addresses.storePagePrefix = "market://details?id=";
    const auto context = zv::GameContent::Load(engine, ZORVANE_ASSETS, addresses);
    zv::GameContent::RegisterScenes(engine, *context);
    auto& renderer = engine.AddSystem(std::make_unique<zv::Renderer>(engine, *window));
    engine.FindSystem<zv::QualitySettings>()->SetLevel(2);

    std::printf("level  frames/s  cpu ms/frame (medians of %d runs of %d frames, 1280x720, quality 2)  instances  draws"
                "  programs  peak MB so far\n",
                runs, frames);
    for (const bool torchOn : {false, true}) {
        for (const zv::LevelFile& level : context->levels) {
            if (!only.empty() && only != std::to_string(level.scene) + (torchOn ? "t" : "")) {
                continue;
            }
            const FrameRate rate = MedianRate(engine, *window, level.scene, torchOn, frames, runs);
            const zv::Renderer::FrameStats& last = renderer.LastFrame();
            std::printf("%5d  %8.1f  %12.2f  %-16s %-9s %9d %6d %9d %15.1f\n", level.scene, rate.framesPerSecond,
                        rate.cpuMillisecondsPerFrame, level.name.c_str(), torchOn ? "torch on" : "", last.meshInstances,
                        last.meshDrawCalls, last.meshPrograms, PeakMegabytes());
        }
    }
    renderer.Shutdown();
    // The peak over the whole run: every level was loaded and drawn, so this is the worst level's.
    constexpr double kTargetMegabytes = 150.0;
    const double peakMegabytes = PeakMegabytes();
    std::printf("peak resident memory %.1f MB (target <= %.0f MB): %s\n", peakMegabytes, kTargetMegabytes,
                peakMegabytes <= kTargetMegabytes ? "within" : "OVER");
    return 0;
}
