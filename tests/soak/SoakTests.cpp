/*
 * Plays rounds of all levels in one engine until at least fifty are done, and checks that neither
 * live objects nor resident memory keep growing. Each round loads scene 0, runs one frame, takes a
 * sample and then lets a new Pilot fly from the first level to the last. The second sample, taken
 * after one full round, is the baseline that the final sample is held against.
 */
#include "app/pilot/Pilot.h"
#include "content/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/FakeUpdateService.h"
#include "doubles/RecordingAddressOpener.h"
#include "doubles/ScriptedAdSdk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace zv {
namespace {

// Resident memory now, in kilobytes; the peak would hide a leak behind the first level's high water.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // "VmRSS:" is six characters long; stol skips the blanks after it and stops at the
            // unit behind the number.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST(Soak, FiftyLevelsInARowKeepMemoryAndLiveObjectsFlat)
{
    Engine engine(11);
    EngineSetup::AddStandardSystems(engine);
    engine.AddSystem(PreferenceStore::OpenInMemory());
    engine.AddSystem(std::make_unique<FakeLeaderboardClient>());
    engine.AddSystem(std::make_unique<RecordingAddressOpener>());
    engine.AddSystem(std::make_unique<FakeUpdateService>());
    engine.AddSystem(std::make_unique<ScriptedAdSdk>());
    GameContent::RegisterTemplates(engine);
    GameContext addresses;
    addresses.storePagePrefix = "market://details?id=";
    const auto context = GameContent::Load(engine, ZORVANE_TEST_ASSETS, addresses);
    GameContent::RegisterScenes(engine, *context);

    std::ostringstream report;
    struct Sample {
        int levels;
        long residentKb;
        std::size_t objects;
    };
    std::vector<Sample> curve;
    int levelsPlayed = 0;
    // Only whole rounds are played, so the total can pass fifty: with 12 levels a round, the fifth
    // round ends at 60.
    while (levelsPlayed < 50) {
        engine.LoadSceneNow(0);
        engine.RunFrame(1.0f / 60.0f);
        curve.push_back({levelsPlayed, ResidentKilobytes(), engine.ObjectCount()});

        PilotOptions flight;
        flight.firstLevel = context->levels.front().scene;
        flight.lastLevel = context->levels.back().scene;
        flight.report = &report;
        Pilot pilot(engine, flight);
        // The cap is 108000 frames, or 30 minutes of game time at 60 frames a second, so a pilot
        // that gets stuck fails the assertion below instead of hanging the test.
        for (int frame = 0; frame < 60 * 600 * 3 && !pilot.Done(); ++frame) {
            pilot.BeforeFrame(1.0f / 60.0f);
            engine.RunFrame(1.0f / 60.0f);
        }
        ASSERT_TRUE(pilot.Done());
        ASSERT_EQ(pilot.ExitStatus(), 0) << report.str();
        levelsPlayed += static_cast<int>(context->levels.size());
    }
    engine.LoadSceneNow(0);
    engine.RunFrame(1.0f / 60.0f);
    // The loop samples before each round, so what the last round left behind shows only here. This
    // sample also makes sure that curve[1] exists.
    curve.push_back({levelsPlayed, ResidentKilobytes(), engine.ObjectCount()});

    std::printf("levels played, resident KiB, live objects in the menu\n");
    for (const Sample& s : curve) {
        std::printf("%3d %8ld %5zu\n", s.levels, s.residentKb, s.objects);
    }
    // After the first round has warmed every pool and cache, nothing may keep growing.
    const Sample& warm = curve[1];
    const Sample& last = curve.back();
    EXPECT_EQ(last.objects, warm.objects);
    EXPECT_LT(last.residentKb - warm.residentKb, 8 * 1024) << "memory grew by more than 8 MiB over the soak";
}

} // namespace
} // namespace zv
