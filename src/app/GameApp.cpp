#include "app/GameApp.h"

#include "app/AppConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace zv {

namespace {

constexpr int kBadInput = 2;
constexpr int kDefaultHeadlessFrames = 600;

std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "zorvane";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "zorvane";
    }
    return std::filesystem::current_path() / "zorvane-data";
}

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

int GameApp::Run(const LaunchOptions& options)
{
    if (options.help) {
        out_ << LaunchOptions::Usage();
        return 0;
    }
    if (options.version) {
        out_ << "zorvane " << ZORVANE_VERSION << '\n';
        return 0;
    }

    const std::filesystem::path assets = options.assetsDir.empty() ? std::filesystem::path(ZORVANE_DEFAULT_ASSETS) : std::filesystem::path(options.assetsDir);
    const std::filesystem::path configFile = options.configFile.empty() ? assets / "config.json" : std::filesystem::path(options.configFile);
    const AppConfig::Result loaded = AppConfig::Load(configFile);
    if (!loaded.config) {
        err_ << "zorvane: " << loaded.error << '\n';
        return kBadInput;
    }
    const AppConfig& config = *loaded.config;

    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(dataDir);
    if (options.dumpPrefs) {
        for (const auto& entry : store->All()) {
            out_ << entry.key << '\t' << PreferenceStore::KindName(entry.kind) << '\t' << entry.value << '\n';
        }
        return 0;
    }

    const std::uint64_t seed = options.seed.value_or(ClockSeed());
    Engine engine(seed);
    engine.app.identifier = config.applicationIdentifier;
    engine.app.version = ZORVANE_VERSION;
    engine.AddSystem(std::move(store));
    Log::Info("seed " + std::to_string(seed));

    // The menu scene is built by the content layer; until a scene is registered, scene 0 is empty.
    if (!engine.HasScene(0)) {
        engine.RegisterScene(0, [](Engine&) {});
    }
    engine.LoadSceneNow(0);

    if (!options.headless) {
        Log::Info("this build has no window yet; running headless");
    }
    HeadlessDriver driver(engine);
    driver.Run(options.frames.value_or(kDefaultHeadlessFrames));
    return 0;
}

} // namespace zv
