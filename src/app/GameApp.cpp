/*
 * Runs the whole program for one set of launch options and returns its exit status. Run goes from
 * cheap checks to lasting effects: configuration, window, engine and data files come first, then
 * the preference store and services, then the scene to start in. The frames are finally driven by
 * the window loop, by a bare loop around the pilot, or by the headless driver. Help, version, the
 * model listing and the preference dump each leave early, at the point where what they need is
 * ready.
 */
#include "app/GameApp.h"

#include "app/AppConfig.h"
#include "app/BrightnessProbe.h"
#include "app/WindowLoop.h"
#include "app/pilot/Pilot.h"
#include "content/DataError.h"
#include "content/GameContent.h"
#include "content/viewer/ViewerCatalogue.h"
#include "content/viewer/ViewerScene.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/input/Input.h"
#include "platform/input/SdlGameControllers.h"
#include "platform/input/VirtualGamepad.h"
#include "platform/render/gl/Window.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/addresses/DesktopAddressOpener.h"
#include "platform/services/update/FeedUpdateService.h"
#include "platform/services/leaderboard/HttpLeaderboardClient.h"
#include "platform/services/adverts/SimulatedAdNetwork.h"
#include "platform/services/purchases/SimulatedPurchaseStore.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zv {

namespace {

// The status for options, configuration or data that cannot be used, and for a missing display. A
// run that got going and then failed returns 1.
constexpr int kBadInput = 2;
constexpr int kDefaultHeadlessFrames = 600;
// Enough for the viewer's stage to settle before its picture is taken.
constexpr int kDefaultViewerScreenshotFrames = 60;
// Ten minutes of game time a level before the pilot is taken to be stuck.
constexpr int kAutoplayFramesPerLevel = 60 * 600;

// Running out of frames, or quitting early, counts as a failure; otherwise the pilot's own status
// decides.
int PilotStatus(const Pilot& pilot)
{
    if (!pilot.Done()) {
        Log::Error("autoplay: the pilot did not finish its levels in the frames it was given");
        return 1;
    }
    return pilot.ExitStatus();
}

// Tries XDG_DATA_HOME, then HOME, then the working directory. A variable that is set but empty is
// treated as unset. With only HOME=/home/player the result is /home/player/.local/share/zorvane.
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

// Differs from run to run; the seed is logged later, so a run can be given the same one through
// `options.seed`.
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

    const std::filesystem::path assets = options.assetsDir.empty() ? std::filesystem::path(ZORVANE_DEFAULT_ASSETS)
                                                                   : std::filesystem::path(options.assetsDir);
    // The default configuration lies inside the assets directory, so choosing other assets also
    // changes the configuration unless a file is named.
    const std::filesystem::path configFile =
        options.configFile.empty() ? assets / "config.json" : std::filesystem::path(options.configFile);
    const AppConfig::Result loaded = AppConfig::Load(configFile);
    if (!loaded.config) {
        err_ << "zorvane: " << loaded.error << '\n';
        return kBadInput;
    }
    const AppConfig& config = *loaded.config;

    // The window comes first and goes last, so the renderer can free what it made.
    const bool listingModels = options.view && options.view->empty();
    // A screenshot needs a window even in a headless run, where it stays hidden. Listing the
    // models, which is `view` with an empty name, never opens one.
    const bool windowed = (!options.headless || !options.screenshot.empty()) && !listingModels;
    // A video driver named outright (a phone's, a console's) counts as a display.
    const bool noDisplay = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
                           std::getenv("SDL_VIDEODRIVER") == nullptr;
    if (!options.headless && !options.dumpPrefs && !listingModels && noDisplay) {
        err_ << "zorvane: there is no display to open a window on; run it with --headless "
                "(and --autoplay to let the built-in pilot play)\n";
        return kBadInput;
    }
    std::unique_ptr<Window> window;
    if (windowed && !options.dumpPrefs) {
        // With no display server at all, a screenshot is drawn in SDL's offscreen video driver.
        if (options.headless && noDisplay) {
            // Must be set before Window::Open, since SDL reads the variable when it starts its
            // video. The 0 keeps a value that is already there.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        WindowSettings settings;
        settings.hidden = options.headless;
        settings.fullscreen = options.fullscreen;
        settings.gles = options.gles;
        if (options.window) {
            settings.width = options.window->first;
            settings.height = options.window->second;
        }
        std::string error;
        window = Window::Open(settings, error);
        // Tested before the general case, so a screenshot run gets the message about --screenshot
        // whether or not it is headless.
        if (window == nullptr && !options.screenshot.empty()) {
            err_ << "zorvane: --screenshot needs a display (or Xvfb): " << error << '\n';
            return kBadInput;
        }
        if (window == nullptr && !options.headless) {
            err_ << "zorvane: no window could be opened (" << error
                 << "); run it with --headless (and --autoplay to let the built-in pilot play)\n";
            return kBadInput;
        }
    }

    // The data files are checked before anything is written, so a bad file changes nothing.
    const std::uint64_t seed = options.seed.value_or(ClockSeed());
    Engine engine(seed);
    engine.app.identifier = config.applicationIdentifier;
    engine.app.version = ZORVANE_VERSION;
    engine.app.platform = options.android ? Platform::Android : Platform::Desktop;
    // A hidden window also gets no audio output, so a headless screenshot run stays silent.
    EngineSetup::AddStandardSystems(engine, window != nullptr && !options.headless ? std::make_unique<SdlAudioOutput>()
                                                                                     : nullptr);
    if (window != nullptr) {
        // Has to follow AddStandardSystems, because the Input system it finds is dereferenced at
        // once.
        engine.AddSystem(std::make_unique<SdlGameControllers>(*engine.FindSystem<Input>()));
    }
    // Comes before Load, since the data files refer to templates by name and an unknown name must
    // be refused.
    GameContent::RegisterTemplates(engine);
    std::unique_ptr<GameContext> context;
    try {
        context = GameContent::Load(engine, assets, config.ToGameContext());
    } catch (const DataError& error) {
        err_ << "zorvane: " << error.what() << '\n';
        return kBadInput;
    }
    // Placed after Load, so a listing also fails when a data file is bad.
    if (listingModels) {
        out_ << ViewerCatalogue::Listing(engine.templates());
        return 0;
    }
    if (options.level && context->Level(*options.level) == nullptr) {
        err_ << "zorvane: --level " << *options.level << ": no level file has that scene number\n";
        return kBadInput;
    }
    // Indices start at 0: with four guns, 3 is the highest accepted.
    if (options.gun && *options.gun >= static_cast<int>(context->catalogue.guns.size())) {
        err_ << "zorvane: --gun " << *options.gun << ": expected an index below "
             << context->catalogue.guns.size() << " (the number of guns in guns.json)\n";
        return kBadInput;
    }

    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(dataDir);
    // Answered while `store` is still owned here and before any service or scene exists.
    if (options.dumpPrefs) {
        // Rows the game cannot read are named after the rows it can, and the status says the dump is not whole.
        std::vector<std::string> badRows;
        for (const auto& entry : store->All(&badRows)) {
            out_ << entry.key << '\t' << PreferenceStore::KindName(entry.kind) << '\t' << entry.value << '\n';
        }
        for (const std::string& row : badRows) {
            err_ << "zorvane: " << store->Path().string() << ": " << row << '\n';
        }
        return badRows.empty() ? 0 : 1;
    }
    // Leaves `store` null. Later code has to ask the engine for it, as the purchase store below
    // does, which is why this system is added first.
    engine.AddSystem(std::move(store));
    HttpLeaderboardSettings board;
    board.baseAddress = config.leaderboardBaseAddress;
    board.writeCode = config.leaderboardWriteCode;
    engine.AddSystem(std::make_unique<HttpLeaderboardClient>(board));
    engine.AddSystem(std::make_unique<DesktopAddressOpener>());
    // The simulated adverts and purchases get the same seed as the engine, so a single number
    // covers all three.
    engine.AddSystem(std::make_unique<SimulatedAdNetwork>(engine, seed));
    engine.AddSystem(std::make_unique<SimulatedPurchaseStore>(engine, *engine.FindSystem<PreferenceStore>(), seed));
    engine.AddSystem(std::make_unique<FeedUpdateService>(
        engine, FeedUpdateSettings{config.updateFeedAddress, std::string(ZORVANE_VERSION)}));
    Log::Info("seed " + std::to_string(seed));

    // Scenes must be registered before any of the LoadSceneNow calls below.
    GameContent::RegisterScenes(engine, *context);
    std::unique_ptr<Pilot> pilot;
    std::unique_ptr<VirtualGamepad> pad;
    // The virtual pad is of use only when a pilot moves it and a window loop runs, so other
    // combinations are refused, not ignored.
    if (options.pad && (!options.autoplay || window == nullptr)) {
        err_ << "zorvane: --pad is for the pilot in a window; add --autoplay, and a display or --screenshot\n";
        return kBadInput;
    }
    if (options.pad) {
        std::string error;
        pad = VirtualGamepad::Attach(error);
        if (pad == nullptr) {
            err_ << "zorvane: --pad: " << error << '\n';
            return 1;
        }
    }
    if (options.autoplay) {
        PilotOptions flight;
        // Without --levels the pilot plays from the first loaded level to the last. The scene
        // numbers are checked below, before the pilot is made.
        flight.firstLevel = options.levels ? options.levels->first : context->levels.front().scene;
        flight.lastLevel = options.levels ? options.levels->second : context->levels.back().scene;
        flight.name = options.name;
        flight.report = &out_;
        flight.pace = options.pace;
        // Null without --pad. The pilot receives a plain pointer, so `pad` stays owned here until
        // Run returns.
        flight.pad = pad.get();
        if (context->Level(flight.firstLevel) == nullptr || context->Level(flight.lastLevel) == nullptr) {
            err_ << "zorvane: --levels " << flight.firstLevel << "-" << flight.lastLevel
                 << ": expected scene numbers of level files\n";
            return kBadInput;
        }
        pilot = std::make_unique<Pilot>(engine, flight);
        // The first level is reached through the menu, as a player would; later ones directly.
        if (flight.firstLevel == context->levels.front().scene) {
            engine.LoadSceneNow(0);
        } else {
            engine.LoadSceneNow(flight.firstLevel);
        }
    } else if (options.view) {
        // An empty text means the scene was opened. Some messages already end in a line break, so
        // one is added only where it is missing.
        const std::string error = ViewerScene::Open(engine, {*options.view, options.clip, options.at});
        if (!error.empty()) {
            err_ << "zorvane: " << error << (error.ends_with('\n') ? "" : "\n");
            return kBadInput;
        }
    } else if (options.level) {
        // Set before the scene is loaded, so that the level finds the chosen gun from its start;
        // without --gun it is the first in the catalogue.
        GameManager::currentGun = options.gun.value_or(0);
        engine.LoadSceneNow(*options.level);
    } else {
        engine.LoadSceneNow(0);
    }

    if (window != nullptr) {
        std::optional<BrightnessProbe> probe;
        if (options.brightnessEvery) {
            probe.emplace(*options.brightnessEvery, out_);
        }
        const bool viewerPicture = options.view && !options.screenshot.empty();
        // A frame count given by the player always wins. Without one, a viewer picture stops after
        // 60 frames, and any other run is passed no limit.
        const std::optional<int> frames =
            options.frames || !viewerPicture ? options.frames : std::optional<int>(kDefaultViewerScreenshotFrames);
        const WindowLoop::Result run = WindowLoop::Run(engine, *window, frames, options.screenshot, pilot.get(),
                                                       probe ? &*probe : nullptr);
        if (!run.error.empty()) {
            err_ << "zorvane: " << run.error << '\n';
            return 1;
        }
        // Without a pilot, a window run that ended without an error is a success.
        return pilot != nullptr ? PilotStatus(*pilot) : 0;
    }
    if (pilot != nullptr) {
        constexpr float kFrame = 1.0f / 60.0f;
        // Allows one level's worth more than there are levels: five levels give 36000 * 6 = 216000
        // frames, an hour of game time at 60 frames a second.
        const int limit = options.frames.value_or(kAutoplayFramesPerLevel * static_cast<int>(context->levels.size() + 1));
        // The pilot acts before each frame, so the engine sees its input in that same frame. The
        // limit keeps a stuck pilot from running forever.
        for (int frame = 0; frame < limit && !pilot->Done() && !engine.QuitRequested(); ++frame) {
            pilot->BeforeFrame(kFrame);
            engine.RunFrame(kFrame);
        }
        return PilotStatus(*pilot);
    }
    // Reached only with neither window nor pilot: the chosen scene runs for a fixed number of
    // frames, and the status is 0.
    HeadlessDriver driver(engine);
    driver.Run(options.frames.value_or(kDefaultHeadlessFrames));
    return 0;
}

} // namespace zv
