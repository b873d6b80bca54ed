#include "BenchWorld.h"
#include "app/AppConfig.h"
#include "content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/addresses/DesktopAddressOpener.h"
#include "platform/services/update/FeedUpdateService.h"
#include "platform/services/leaderboard/HttpLeaderboardClient.h"
#include "platform/services/adverts/SimulatedAdNetwork.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace zv {

namespace {

constexpr float kMenuFrame = 1.0f / 60.0f;
constexpr std::uint64_t kSeed = 11;

std::filesystem::path FreshDataDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("could not make a data folder under " + std::filesystem::temp_directory_path().string());
    }
    return pattern;
}

// What the program does from its start to the end of the menu's first frame, as the program does it
// (configuration, engine and systems, templates, data files, a preference file made fresh, the outside
// services, scene 0), against a preference folder of its own. Tearing it down is not timed.
// Later iterations of one process find the synthesised sounds and shared rigs already made; run it
// with --benchmark_repetitions=1 in fresh processes for the cold figure.
void BM_MenuFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dataDir = FreshDataDir();
        state.ResumeTiming();

        const AppConfig::Result loaded = AppConfig::Load(BenchWorld::Assets() / "config.json");
        if (!loaded.config) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        const AppConfig& config = *loaded.config;
        auto engine = std::make_unique<Engine>(kSeed);
        engine->app.identifier = config.applicationIdentifier;
        EngineSetup::AddStandardSystems(*engine);
        GameContent::RegisterTemplates(*engine);
        std::unique_ptr<GameContext> context = GameContent::Load(*engine, BenchWorld::Assets(), config.ToGameContext());
        engine->AddSystem(PreferenceStore::Open(dataDir));
        HttpLeaderboardSettings board;
        board.baseAddress = config.leaderboardBaseAddress;
        board.writeCode = config.leaderboardWriteCode;
        engine->AddSystem(std::make_unique<HttpLeaderboardClient>(board));
        engine->AddSystem(std::make_unique<DesktopAddressOpener>());
        engine->AddSystem(std::make_unique<SimulatedAdNetwork>(*engine, kSeed));
        engine->AddSystem(std::make_unique<FeedUpdateService>(*engine, FeedUpdateSettings{config.updateFeedAddress, "0.0.0"}));
        GameContent::RegisterScenes(*engine, *context);
        engine->LoadSceneNow(0);
        engine->RunFrame(kMenuFrame);

        state.PauseTiming();
        engine.reset();
        context.reset();
        std::filesystem::remove_all(dataDir);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace zv
