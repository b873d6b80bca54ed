/*
 * Kills the real game with SIGKILL at various moments and checks that the progress stored
 * beforehand survives. The fixture writes a known bank and level into a fresh data folder, and the
 * tests then run the game on that folder as a child process. Afterwards a second run of the
 * program dumps the preferences, so what is judged is what the program itself reads back. All runs
 * of a test share one folder and one log, so each starts from what the last one left.
 */
#include "faults/ChildProcess.h"
#include "faults/TempFolder.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zv {
namespace {

namespace fs = std::filesystem;

// The same text goes to the game through its environment and prefixes the keys stored here, giving
// "com.zorvane.faultsBANK". If the two differed, the game would look under other keys.
constexpr const char* kIdentifier = "com.zorvane.faults";
constexpr int kStoredBank = 4321;
constexpr int kStoredLevel = 2;

std::string Key(const char* suffix) { return std::string(kIdentifier) + suffix; }

// A clean environment: the shipped configuration (loopback services only) under our own identifier.
std::vector<std::string> GameEnvironment(const fs::path& home)
{
    std::vector<std::string> environment = ChildProcess::SanitizerEnvironment();
    environment.push_back("PATH=/usr/bin:/bin");
    environment.push_back("HOME=" + home.string());
    environment.push_back(std::string("ZORVANE_APPLICATION_IDENTIFIER=") + kIdentifier);
    return environment;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameKilled : public testing::Test {
protected:
    GameKilled() : data_(folder_.Path() / "data"), log_(folder_.Path() / "game.log")
    {
        // This store closes at the end of the constructor, before a test starts the game on the
        // folder.
        auto store = PreferenceStore::Open(data_);
        store->SetInt(Key("BANK"), kStoredBank);
        store->SetInt(Key("Level"), kStoredLevel);
    }

    std::unique_ptr<ChildProcess> StartLevel() const
    {
        // The frame count is set high so that the kill arrives first; a run that ends by itself
        // fails the WIFSIGNALED checks.
        return std::make_unique<ChildProcess>(
            ZORVANE_BINARY,
            std::vector<std::string>{"--headless", "--level", "1", "--frames", "100000", "--seed", "7", "--data-dir",
                                     data_.string()},
            GameEnvironment(folder_.Path()), log_);
    }

    // What the program itself reads back from the folder, key by key.
    std::map<std::string, std::string> DumpedPrefs() const
    {
        ChildProcess dump(ZORVANE_BINARY, {"--dump-prefs", "--data-dir", data_.string()},
                          GameEnvironment(folder_.Path()), log_);
        std::map<std::string, std::string> values;
        std::istringstream lines(dump.ReadAll());
        for (std::string line; std::getline(lines, line);) {
            const auto firstTab = line.find('\t');
            // A line reads key, kind, value. In "com.zorvane.faultsBANK\tint\t4321" the tabs are
            // at 22 and 26, so the value starts at 27. Lines with fewer than two tabs are skipped.
            const auto secondTab = line.find('\t', firstTab + 1);
            if (secondTab != std::string::npos) {
                values[line.substr(0, firstTab)] = line.substr(secondTab + 1);
            }
        }
        const int status = dump.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log_);
        return values;
    }

    void ExpectProgressIntactAndTheFileClean(const std::string& moment) const
    {
        SCOPED_TRACE(moment);
        // operator[] yields an empty string for a lost key, so the comparison fails with a message
        // where at() would throw.
        auto values = DumpedPrefs();
        EXPECT_EQ(values[Key("BANK")], std::to_string(kStoredBank));
        EXPECT_EQ(values[Key("Level")], std::to_string(kStoredLevel));
        for (const auto& entry : fs::directory_iterator(data_)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.db.unreadable-")) << entry.path();
        }
        // The log is opened for appending, so this covers every run of the test so far, the dumps
        // included.
        EXPECT_EQ(ReadText(log_).find("unreadable"), std::string::npos) << ReadText(log_);
    }

    TempFolder folder_;
    fs::path data_;
    fs::path log_;
};

TEST_F(GameKilled, ARunThatEndsOnItsOwnEarnsNothingWithoutInput)
{
    ChildProcess game(ZORVANE_BINARY, {"--headless", "--level", "1", "--frames", "200", "--data-dir", data_.string()},
                      GameEnvironment(folder_.Path()), log_);
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log_);
    ExpectProgressIntactAndTheFileClean("after a run of 200 frames");
}

// From before the store is open, through loading the level, into play.
TEST_F(GameKilled, SigkillAtRandomMomentsKeepsEveryCoinAndLevel)
{
    const unsigned seed = std::random_device{}();
    // The trace prints the seed on failure, so the same delays can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 400);
    for (int run = 0; run < 6; ++run) {
        // The first round kills at once; the other five wait between 0 and 400 ms.
        const int delay = run == 0 ? 0 : delayMs(random);
        auto game = StartLevel();
        ASSERT_TRUE(game->Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        game->Kill(SIGKILL);
        const int status = game->Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself before " << delay << " ms: "
                                         << ReadText(log_);
        ExpectProgressIntactAndTheFileClean("killed after " + std::to_string(delay) + " ms");
    }
}

// Another process streams writes into the same file while the game runs; the game is killed
// mid-stream, then the writer too, and neither the game's progress nor an acknowledged write is lost.
TEST_F(GameKilled, SigkillWhileAnotherProcessWritesTheSameStore)
{
    int acknowledgements[2];
    ASSERT_EQ(pipe(acknowledgements), 0);
    auto game = StartLevel();
    ASSERT_TRUE(game->Started());
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(acknowledgements[0]);
        // The writer opens its own store after the fork, since an SQLite connection must not be
        // carried across one. The loop has no normal end, and _exit keeps this process from
        // destroying its copy of `game`, which would kill the running game.
        auto store = PreferenceStore::Open(data_);
        for (int i = 0;; ++i) {
            store->SetInt("stream" + std::to_string(i), i);
            // A number is sent only after its SetInt has returned. Writes this small are atomic on
            // a pipe, so the reader does not get half a number.
            if (write(acknowledgements[1], &i, sizeof i) != sizeof i) {
                _exit(1);
            }
        }
    }
    close(acknowledgements[1]);
    int acknowledged = -1;
    int value = 0;
    while (acknowledged < 30 && read(acknowledgements[0], &value, sizeof value) == sizeof value) {
        acknowledged = value;
    }
    game->Kill(SIGKILL);
    const int gameStatus = game->Wait();
    // Going on to 60 shows that the store still takes the writer's values after the game has died
    // in mid-stream.
    while (acknowledged < 60 && read(acknowledgements[0], &value, sizeof value) == sizeof value) {
        acknowledged = value;
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    // Numbers still in the pipe count as acknowledged too. With both children reaped no write end
    // is open, so this loop ends.
    while (read(acknowledgements[0], &value, sizeof value) == sizeof value) {
        acknowledged = value;
    }
    close(acknowledgements[0]);
    ASSERT_TRUE(WIFSIGNALED(gameStatus)) << ReadText(log_);
    ASSERT_GE(acknowledged, 30);

    ExpectProgressIntactAndTheFileClean("killed during another process's writes");
    auto values = DumpedPrefs();
    // Counting starts at 0, so an acknowledged 60 means 61 keys. A later write, stored but not yet
    // acknowledged, may or may not be there and is not checked.
    for (int i = 0; i <= acknowledged; ++i) {
        ASSERT_EQ(values["stream" + std::to_string(i)], std::to_string(i)) << "acknowledged write " << i << " was lost";
    }
}

} // namespace
} // namespace zv
