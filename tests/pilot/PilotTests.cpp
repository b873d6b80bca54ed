#include "app/pilot/Pilot.h"
#include "content/GameContent.h"
#include "content/GameContext.h"
#include "level/GameManager.h"
#include "level/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/FakeLeaderboardClient.h"
#include "platform/services/RecordingAddressOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = HeadlessDriver::kDefaultFrameSeconds;
constexpr int kFramesPerLevel = 60 * 600;
constexpr int kMenuFrames = 60 * 30;

struct Attempt {
    int scene = 0;
    bool won = false;
    int kills = 0;
    int target = 0;
    double seconds = 0.0;
    int coins = 0;
};

// The whole game as the program builds it, headless, on the real data files: an in-memory store,
// a scripted board and an opener that only records.
class PilotWorld {
public:
    explicit PilotWorld(std::uint64_t seed) : engine(seed)
    {
        EngineSetup::AddStandardSystems(engine);
        prefs = &engine.AddSystem(PreferenceStore::OpenInMemory());
        board = &engine.AddSystem(std::make_unique<FakeLeaderboardClient>());
        board->SetAnswer("");
        engine.AddSystem(std::make_unique<RecordingAddressOpener>());
        GameContent::RegisterTemplates(engine);
        GameContext configured;
        configured.storePagePrefix = "market://details?id=";
        context = GameContent::Load(engine, ZORVANE_TEST_ASSETS, std::move(configured));
        GameContent::RegisterScenes(engine, *context);
        SetInt(ProgressKeys::kHardness, 1);
    }

    std::string Key(std::string_view suffix) const { return ProgressKeys::Key(engine.app.identifier, suffix); }
    int Int(std::string_view suffix) const { return prefs->GetInt(Key(suffix)); }
    void SetInt(std::string_view suffix, int value) { prefs->SetInt(Key(suffix), value); }

    int FirstLevel() const { return Scenes().front(); }
    int LastLevel() const { return Scenes().back(); }
    std::vector<int> Scenes() const
    {
        std::vector<int> scenes;
        for (const LevelFile& level : context->levels) {
            scenes.push_back(level.scene);
        }
        std::sort(scenes.begin(), scenes.end());
        return scenes;
    }

    // Runs the pilot from scene `start` until it is done, `until` holds, or `frames` have run.
    int Fly(Pilot& pilot, int start, int frames, const std::function<bool()>& until = {})
    {
        engine.LoadSceneNow(start);
        int run = 0;
        while (run < frames && !pilot.Done() && !(until && until())) {
            pilot.BeforeFrame(kFrame);
            engine.RunFrame(kFrame);
            ++run;
        }
        return run;
    }

    std::vector<Attempt> Attempts() const
    {
        static const std::regex line(R"(level (\d+) (won|lost) kills (\d+)/(\d+) time (\d+\.\d) coins (-?\d+))");
        std::vector<Attempt> attempts;
        std::istringstream in(report.str());
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(text, m, line)) << "summary line: " << text;
            if (!m.empty()) {
                attempts.push_back({std::stoi(m[1]), m[2] == "won", std::stoi(m[3]), std::stoi(m[4]), std::stod(m[5]),
                                    std::stoi(m[6])});
            }
        }
        return attempts;
    }

    PilotOptions Options(std::string name = {})
    {
        PilotOptions options;
        options.firstLevel = FirstLevel();
        options.lastLevel = LastLevel();
        options.name = std::move(name);
        options.report = &report;
        return options;
    }

    Engine engine;
    PreferenceStore* prefs = nullptr;
    FakeLeaderboardClient* board = nullptr;
    std::unique_ptr<GameContext> context;
    std::ostringstream report;
};

class PilotSeeds : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PilotSeeds, PlaysFromTheMenuThroughEveryShippedLevelAndWinsEach)
{
    PilotWorld world(GetParam());
    Pilot pilot(world.engine, world.Options());
    const auto levels = static_cast<int>(world.Scenes().size());
    const auto started = std::chrono::steady_clock::now();
    const int frames = world.Fly(pilot, 0, kMenuFrames + levels * kFramesPerLevel);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "seed " << GetParam() << ": " << frames << " frames in " << wall << " s\n" << world.report.str();

    ASSERT_TRUE(pilot.Done()) << "not done after " << frames << " frames";
    EXPECT_EQ(pilot.ExitStatus(), 0);
    const std::vector<Attempt> attempts = world.Attempts();
    for (const int scene : world.Scenes()) {
        const auto won = std::find_if(attempts.begin(), attempts.end(),
                                      [scene](const Attempt& a) { return a.scene == scene && a.won; });
        ASSERT_NE(won, attempts.end()) << "level " << scene << " was never won";
        EXPECT_EQ(won->kills, won->target);
        EXPECT_GT(won->seconds, 0.0);
    }
    EXPECT_EQ(world.Int(ProgressKeys::kLevel), levels) << "one level counted per win";
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.back().coins, world.Int(ProgressKeys::kBank));
    EXPECT_EQ(world.Int(ProgressKeys::kHardness), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PilotSeeds, ::testing::Values(1u, 2u, 3u, 4u, 5u));


struct MenuCase {
    const char* what;
    std::string name;
    std::string storedName;
    int bank = 0;
    int expectedGun = 0;
    int expectedBank = 0;
    std::vector<std::string> ownedGuns;
};

class PilotMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(PilotMenu, SubmitsTheNameBuysWhatTheBalancePaysForAndPlaysTheBestGunOwned)
{
    const MenuCase& c = GetParam();
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    PilotWorld world(3);
    world.SetInt(ProgressKeys::kBank, c.bank);
    if (!c.storedName.empty()) {
        world.prefs->SetString(world.Key(ProgressKeys::kUser), c.storedName);
    }
    GameManager::currentGun = -1;
    Pilot pilot(world.engine, world.Options(c.name));
    world.Fly(pilot, 0, kMenuFrames, [&] { return world.engine.CurrentScene() != 0; });

    ASSERT_EQ(world.engine.CurrentScene(), 1) << "PLAY was pressed";
    EXPECT_FALSE(log.Contains("autoplay")) << "every menu step found what it presses";
    EXPECT_EQ(GameManager::currentGun, c.expectedGun);
    EXPECT_EQ(world.Int(ProgressKeys::kBank), c.expectedBank);
    for (const GunScriptable& gun : world.context->catalogue.guns) {
        const bool owned = std::find(c.ownedGuns.begin(), c.ownedGuns.end(), gun.gunCode) != c.ownedGuns.end();
        EXPECT_EQ(world.Int(gun.gunCode) == 1, owned) << gun.gunCode;
    }
    const auto& uploads = world.board->Uploads();
    if (c.name.empty()) {
        EXPECT_EQ(uploads.size(), c.storedName.empty() ? 0u : 1u) << "only the menu's own upload of a stored name";
    } else {
        ASSERT_FALSE(uploads.empty());
        EXPECT_EQ(uploads.back().name, c.name) << "the typed name replaced any stored one";
        EXPECT_EQ(world.prefs->GetString(world.Key(ProgressKeys::kUser)), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PilotMenu,
    ::testing::Values(MenuCase{"nothing", "", "", 0, 0, 0, {}},
                      MenuCase{"named", "Pilot One", "", 0, 0, 0, {}},
                      MenuCase{"renamed", "Pilot Two", "Old Name", 0, 0, 0, {}},
                      MenuCase{"oneGun", "", "", 3000, 1, 2000, {"GunHound"}},
                      MenuCase{"twoGuns", "Buyer", "", 3600, 2, 100, {"GunHound", "GunSaw"}}),
    [](const ::testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.what); });


TEST(PilotGuns, WinsTheFirstLevelWithTheMachineGunItBought)
{
    PilotWorld world(2);
    world.SetInt(ProgressKeys::kBank, 3600);
    PilotOptions options = world.Options("Gunner");
    options.lastLevel = options.firstLevel;
    Pilot pilot(world.engine, options);
    world.Fly(pilot, 0, kMenuFrames + kFramesPerLevel);
    std::cout << world.report.str();
    ASSERT_TRUE(pilot.Done());
    EXPECT_EQ(pilot.ExitStatus(), 0);
    EXPECT_EQ(world.context->catalogue.guns.at(static_cast<std::size_t>(GameManager::currentGun)).gunCode, "GunSaw");
    const std::vector<Attempt> attempts = world.Attempts();
    ASSERT_FALSE(attempts.empty());
    EXPECT_TRUE(attempts.back().won);
    EXPECT_EQ(attempts.back().coins, 100 + 500);
}

TEST(PilotRange, StartsInsideTheRangeAndStopsWithAFailingStatusWhenTheRangeCannotBeReached)
{
    PilotWorld world(1);
    PilotOptions options = world.Options();
    options.firstLevel = world.FirstLevel();
    options.lastLevel = world.LastLevel() + 1;  // a level no file has
    Pilot pilot(world.engine, options);
    world.Fly(pilot, options.firstLevel, static_cast<int>(world.Scenes().size()) * kFramesPerLevel);
    EXPECT_TRUE(pilot.Done());
    EXPECT_EQ(pilot.ExitStatus(), 1);
    const std::vector<Attempt> attempts = world.Attempts();
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.back().scene, world.LastLevel());
    EXPECT_TRUE(attempts.back().won);
}

} // namespace
} // namespace zv
