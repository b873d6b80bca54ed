/*
 * Builds the whole game around one seeded engine, steps it frame by frame under a pilot, and turns
 * the pilot's text report back into Attempt records. Options gives the pilot a pointer to the
 * report stream, Fly runs it, and Attempts parses what it wrote, so the three are called in that
 * order. The world must outlive the pilot, which is built on its engine and whose options point at
 * its report.
 */
#pragma once

#include "app/pilot/Pilot.h"
#include "content/GameContent.h"
#include "content/GameContext.h"
#include "game/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/RecordingAddressOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zv {

constexpr float kFrame = HeadlessDriver::kDefaultFrameSeconds;
// 36,000 frames a level and 1,800 for the menu: ten minutes and thirty seconds at sixty frames a
// second.
constexpr int kFramesPerLevel = 60 * 600;
constexpr int kMenuFrames = 60 * 30;

struct Attempt {
    int scene = 0;
    bool won = false;
    int kills = 0;
    int target = 0;
    double seconds = 0.0;
    int coins = 0;
    int damage = -1;  // only the human pace reports it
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
        // Goes through prefs and the engine's identifier, so it has to come after the store is
        // added.
        SetInt(ProgressKeys::kHardness, 1);
    }

    std::string Key(std::string_view suffix) const { return ProgressKeys::Key(engine.app.identifier, suffix); }
    int Int(std::string_view suffix) const { return prefs->GetInt(Key(suffix)); }
    void SetInt(std::string_view suffix, int value) { prefs->SetInt(Key(suffix), value); }

    // Both need at least one loaded level, as front and back of an empty vector are undefined.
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
        // The checks come before the frame, so a pilot already done gives 0 frames. BeforeFrame
        // precedes RunFrame so that the pilot acts ahead of the frame about to run.
        while (run < frames && !pilot.Done() && !(until && until())) {
            pilot.BeforeFrame(kFrame);
            engine.RunFrame(kFrame);
            ++run;
        }
        return run;
    }

    std::vector<Attempt> Attempts() const
    {
        // Group 7 is the optional damage part and group 8 its number. "level 2 won kills 9/9 time
        // 41.5 coins 600" has neither and yields damage -1.
        static const std::regex line(
            R"(level (\d+) (won|lost) kills (\d+)/(\d+) time (\d+\.\d) coins (-?\d+)( damage (\d+))?)");
        std::vector<Attempt> attempts;
        std::istringstream in(report.str());
        for (std::string text; std::getline(in, text);) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(text, m, line)) << "summary line: " << text;
            // After a failed match m is empty; the line has already failed the test and is
            // skipped, so stoi is not given an empty string.
            if (!m.empty()) {
                attempts.push_back({std::stoi(m[1]), m[2] == "won", std::stoi(m[3]), std::stoi(m[4]), std::stod(m[5]),
                                    std::stoi(m[6]), m[8].matched ? std::stoi(m[8]) : -1});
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

    // Declared first and so destroyed last: the context and report go while the engine still
    // exists.
    Engine engine;
    PreferenceStore* prefs = nullptr;
    FakeLeaderboardClient* board = nullptr;
    std::unique_ptr<GameContext> context;
    std::ostringstream report;
};

} // namespace zv
