/*
 * Tests the program from two sides: option parsing and configuration loading are called directly,
 * while the GameBinary tests start the built game through the shell and judge it by its exit
 * status, its output and the files it leaves. RunGame starts the process and collects both output
 * streams. TempDir gives a test its own data folder and removes it afterwards, so saved
 * preferences do not pass from one test to another.
 */
#include "app/AppConfig.h"
#include "app/LaunchOptions.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

// A status of -1 means that the process did not exit normally, for instance because a signal ended
// it.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and standard error together
};

Outcome RunGame(const std::string& arguments, const std::string& environment = "")
{
    // The environment text goes directly in front of the program, so it has to end with a space.
    // The shell splits the arguments, so paths in them must already be quoted.
    const std::string command = environment + std::string(ZORVANE_BINARY) + " " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    // Reads until the stream ends before closing the pipe; a game with much to print would
    // otherwise block on a full pipe or be cut off.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.output.append(buffer.data(), n);
    }
    const int raw = pclose(pipe);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so it needs a modifiable string rather than
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "zorvane-app-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Single quotes keep a path with spaces as one argument when the shell splits the command.
    std::string quoted() const { return "'" + path_.string() + "'"; }

private:
    fs::path path_;
};

LaunchOptions::Result Parse(std::vector<std::string_view> arguments) { return LaunchOptions::Parse(arguments); }

TEST(LaunchOptions, GoodCommandLines)
{
    // Mixes both ways of giving a value, as a separate argument and after an equals sign.
    const auto r = Parse({"--headless", "--frames", "30", "--seed=42", "--data-dir", "/tmp/x", "--dump-prefs"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_TRUE(r.options.dumpPrefs);
    EXPECT_TRUE(Parse({}).error.empty());
    const auto windowed = Parse({"--window", "720x1280", "--fullscreen", "--gles"});
    ASSERT_EQ(windowed.error, "");
    EXPECT_EQ(windowed.options.window, (std::pair{720, 1280}));
    EXPECT_TRUE(windowed.options.fullscreen);
    EXPECT_TRUE(windowed.options.gles);
    // Autoplay without a pace means the perfect one, and a pace is also accepted without autoplay.
    EXPECT_EQ(Parse({"--autoplay"}).options.pace, PilotPace::Perfect);
    EXPECT_EQ(Parse({"--autoplay", "--pace", "human"}).options.pace, PilotPace::Human);
    EXPECT_EQ(Parse({"--pace=perfect"}).options.pace, PilotPace::Perfect);
}

TEST(LaunchOptions, BadCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string_view> arguments;
        // The test looks for a part of the message, so each case fixes the words that matter and
        // leaves the rest free.
        std::string_view errorFragment;
    };
    const std::vector<Case> cases = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames expects a whole number"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--seed", "banana"}, "--seed expects a whole number"},
        {{"--data-dir="}, "--data-dir expects a path"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--level", "one"}, "--level expects a whole number"},
        {{"--platform", "ios"}, "--platform expects desktop or android"},
        {{"--levels", "3-1"}, "--levels expects a range of level scenes"},
        {{"--screenshot", "shot.jpg"}, "--screenshot expects a file name ending in .png"},
        {{"--window", "720"}, "--window expects a size like 720x1280"},
        {{"--window", "100x100"}, "each side from 240 to 8192"},
        {{"--pace", "slow"}, "--pace expects human or perfect, not 'slow'"},
        {{"--pace"}, "--pace needs a value"},
    };
    for (const Case& c : cases) {
        const auto r = Parse(c.arguments);
        EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << "got: " << r.error;
    }
}

TEST(AppConfig, RefusesMissingOrWrongFieldsNamingTheFileAndField)
{
    const TempDir dir;
    const fs::path file = dir.path() / "config.json";
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before Load reads it. Each call replaces the previous content.
    const auto write = [&](const std::string& text) { std::ofstream(file) << text; };

    write("{\"applicationIdentifier\": \"com.test\", \"leaderboardWriteCode\": \"s3cret\"}");
    const auto good = AppConfig::Load(file);
    ASSERT_TRUE(good.config) << good.error;
    EXPECT_EQ(good.config->applicationIdentifier, "com.test");

    // The file is valid JSON but lacks the required identifier. The cases after it cover a value
    // of the wrong type, text that is not JSON and a file that does not exist.
    write("{\"storePagePrefix\": \"x\"}");
    EXPECT_NE(AppConfig::Load(file).error.find("field 'applicationIdentifier' is missing"), std::string::npos);
    write("{\"applicationIdentifier\": 5}");
    EXPECT_NE(AppConfig::Load(file).error.find("expected a non-empty text"), std::string::npos);
    write("{not json");
    EXPECT_NE(AppConfig::Load(file).error.find("is not a JSON object"), std::string::npos);
    EXPECT_NE(AppConfig::Load(dir.path() / "absent.json").error.find("absent.json: cannot be read"), std::string::npos);
}

TEST(GameBinary, HelpVersionAndBadOptions)
{
    EXPECT_EQ(RunGame("--help").status, 0);
    const Outcome version = RunGame("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("zorvane "), std::string::npos);
    const Outcome bad = RunGame("--warp-drive");
    EXPECT_EQ(bad.status, 2);
    // A single line break means that the error is one line, without a help text behind it.
    EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1);
    EXPECT_EQ(RunGame("--frames -1").status, 2);
}

TEST(GameBinary, WithoutADisplayItSaysHowToRunHeadlessUnlessAskedToBeHeadless)
{
    const TempDir dir;
    // Removes the variables that could lead the game to a display, so the test gives the same
    // result on a desktop and on a build server.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    const Outcome windowed = RunGame("--data-dir " + dir.quoted() + " --frames 5", noDisplay);
    EXPECT_EQ(windowed.status, 2);
    EXPECT_EQ(std::count(windowed.output.begin(), windowed.output.end(), '\n'), 1) << windowed.output;
    // The message has to name the option that helps, and the next run shows that this option works
    // in the same environment.
    EXPECT_NE(windowed.output.find("--headless"), std::string::npos);
    EXPECT_EQ(RunGame("--headless --frames 5 --data-dir " + dir.quoted(), noDisplay).status, 0);
}

TEST(GameBinary, DumpPrefsPrintsSortedTabSeparatedLines)
{
    const TempDir dir;
    {
        // The inner block lets go of the store before the game opens the same folder.
        auto store = PreferenceStore::Open(dir.path());
        store->SetInt("com.zorvane.gameLevel", 3);
        store->SetInt("com.zorvane.gameBANK", 1500);
        store->SetString("com.zorvane.gameUser", "ann");
        store->SetFloat("com.zorvane.gameRate", 4.5f);
    }
    const Outcome dump = RunGame("--dump-prefs --data-dir " + dir.quoted());
    EXPECT_EQ(dump.status, 0);
    // The keys were written in another order, level before bank, so this exact comparison checks
    // the sorting as well as the type names and tabs.
    EXPECT_EQ(dump.output,
              "com.zorvane.gameBANK\tint\t1500\n"
              "com.zorvane.gameLevel\tint\t3\n"
              "com.zorvane.gameRate\tfloat\t4.5\n"
              "com.zorvane.gameUser\ttext\tann\n");
}

TEST(GameBinary, GarbagePrefsFileIsMovedAsideAndTheGameRuns)
{
    const TempDir dir;
    std::ofstream(dir.path() / "prefs.db") << "garbage garbage garbage";
    const Outcome run = RunGame("--headless --frames 5 --seed 1 --data-dir " + dir.quoted());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("moved it to"), std::string::npos) << run.output;
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // The rest of the new name is left open, so the test looks for any file that starts with
        // this prefix.
        aside = aside || entry.path().filename().string().starts_with("prefs.db.unreadable-");
    }
    EXPECT_TRUE(aside);
    // The fresh store holds only what this run's menu wrote on its first start.
    const std::string dump = RunGame("--dump-prefs --data-dir " + dir.quoted()).output;
    EXPECT_NE(dump.find("com.zorvane.gameEverUsed\tint\t1\n"), std::string::npos) << dump;
    // The whole store was unreadable, so a bank entry here could not have come from the old file.
    EXPECT_EQ(dump.find("BANK"), std::string::npos) << dump;
}

// A copy of the shipped assets in a temporary folder, with one file replaced.
class BrokenAssets {
public:
    // Works on a copy because the replacement overwrites the file. The shipped assets stay as they
    // are, and every other file is still valid, so the game has just this one to complain about.
    BrokenAssets(const std::string& relativePath, const std::string& text)
    {
        fs::copy(ZORVANE_ASSETS, dir_.path() / "assets", fs::copy_options::recursive);
        std::ofstream(dir_.path() / "assets" / relativePath) << text;
    }
    std::string Arguments() const
    {
        return "--headless --frames 3 --assets '" + (dir_.path() / "assets").string() + "' --data-dir '" +
               (dir_.path() / "data").string() + "'";
    }
    // The data folder is named in the arguments but not created here, so its existence means that
    // the game has made it.
    bool WroteData() const { return fs::exists(dir_.path() / "data"); }

private:
    TempDir dir_;
};

TEST(GameBinary, BadDataFilesStopTheGameWithOneLineAndWriteNothing)
{
    struct Case {
        std::string file;
        std::string text;
        std::string fragment;
    };
    // The cases go from a list that is too short, through JSON that breaks off, to well-formed
    // JSON that lacks a required field.
    const std::vector<Case> cases = {
        {"guns.json", "{\"guns\": []}", "guns.json: field 'guns': expected a list of at least 2 objects"},
        {"levels/level1.json", "{\"name\": \"x\"", "level1.json: is not valid JSON"},
        {"levels/level1.json", "{\"name\": \"x\", \"scene\": 1, \"nextScene\": 0}",
         "level1.json: field 'playerStart' is missing"},
    };
    for (const Case& c : cases) {
        const BrokenAssets assets(c.file, c.text);
        const Outcome run = RunGame(assets.Arguments());
        EXPECT_EQ(run.status, 2) << run.output;
        // One line means that the game stops at the first bad file instead of adding further
        // errors that follow from it.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_NE(run.output.find(c.fragment), std::string::npos) << run.output;
        EXPECT_FALSE(assets.WroteData());
    }
}

TEST(GameBinary, ALevelStartsStraightFromTheCommandLine)
{
    const TempDir dir;
    const Outcome run = RunGame("--headless --frames 30 --seed 2 --level 1 --gun 1 --data-dir " + dir.quoted());
    EXPECT_EQ(run.status, 0) << run.output;
    // A level or gun number that does not exist ends with status 2, the same as a bad option.
    EXPECT_EQ(RunGame("--headless --level 99 --data-dir " + dir.quoted()).status, 2);
    EXPECT_EQ(RunGame("--headless --level 1 --gun 99 --data-dir " + dir.quoted()).status, 2);
}

TEST(GameBinary, ThePilotWinsEveryLevelForSeedsOneToFiveAndTheWinsArePaid)
{
    for (int seed = 1; seed <= 5; ++seed) {
        // A new folder for each seed lets the saved level and bank start from nothing; otherwise
        // the wins of one seed would add to the next.
        const TempDir dir;
        const Outcome run = RunGame("--headless --autoplay --seed " + std::to_string(seed) + " --data-dir " + dir.quoted());
        EXPECT_EQ(run.status, 0) << "seed " << seed << "\n" << run.output;
        int won = 0;
        // Counts the occurrences by searching again from one character after the last hit. The
        // spaces around the word keep it from matching inside a longer one.
        for (std::size_t at = run.output.find(" won "); at != std::string::npos; at = run.output.find(" won ", at + 1)) {
            ++won;
        }
        EXPECT_EQ(won, 3) << "seed " << seed << "\n" << run.output;
        EXPECT_EQ(run.output.find(" lost "), std::string::npos) << run.output;
        // A second process reads the preferences, so the values checked below were really saved
        // and not just held in memory by the first run.
        const std::string dump = RunGame("--dump-prefs --data-dir " + dir.quoted()).output;
        EXPECT_NE(dump.find("com.zorvane.gameLevel\tint\t3\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("com.zorvane.gameBANK\tint\t1500\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("com.zorvane.gameHardness\tint\t1\n"), std::string::npos) << dump;
    }
}

TEST(GameBinary, AScreenshotNeedsNoDisplayServer)
{
    const TempDir dir;
    const fs::path shot = dir.path() / "menu.png";
    // Output is thrown away here, so the command is run directly instead of through RunGame. SDL
    // gets its dummy audio driver, so the test needs no sound device either.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + std::string(ZORVANE_BINARY) +
                                " --headless --screenshot '" + shot.string() + "' --frames 5 --seed 1 --data-dir " +
                                dir.quoted() + " >/dev/null 2>&1";
    // std::system returns zero when the command exited normally with status 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    // Stops the test here if the picture is missing, because file_size would throw on a file that
    // does not exist.
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 10000u);  // a drawn menu, not an empty picture
}

} // namespace
} // namespace zv
