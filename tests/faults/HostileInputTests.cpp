// The shipped program against hostile files and disks. Each case spoils a copy of the assets, the
// preference file or the disk, runs the real binary in a child process, and checks its status, its
// one error line and what it left of the progress stored before.
#include "faults/ChildProcess.h"
#include "faults/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

// RunGame() sets no application identifier in the environment, so these keys carry the prefix the
// program uses by default.
constexpr const char* kBank = "com.zorvane.gameBANK";
constexpr const char* kLevel = "com.zorvane.gameLevel";
constexpr int kEarlierBank = 700;  // below every gun's price, so the pilot buys none
constexpr int kEarlierLevel = 2;
// Four minutes, counted anew at each poll, so it limits silence and not the length of the whole
// run.
constexpr int kRunTimeoutMs = 240000;

// An object with status -1 and no text is what RunGame() returns when it cannot make its pipes; no
// case expects that status.
struct GameRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
    std::vector<std::string> errors;  // lines of standard error other than "info: ..."
};

// Reads both pipes to their end; a child still writing after the time-out is killed.
void Drain(pid_t child, int outFd, int errFd, std::string& out, std::string& err)
{
    // Both pipes are watched together, because reading one to its end first could leave the child
    // blocked on the other once that is full.
    pollfd ends[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[2] = {&out, &err};
    for (int open = 2; open > 0;) {
        const int ready = poll(ends, 2, kRunTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that the time-out passed and a negative value that poll failed. Either way
        // the child is killed so that the caller's waitpid can return, and the run then shows
        // status 137 (128 + 9).
        if (ready <= 0) {
            kill(child, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data also sets revents; the read below then returns 0 and closes
            // that end.
            if (ends[i].fd < 0 || ends[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(ends[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop
                // while the other is still open.
                ends[i].fd = -1;
                --open;
            }
        }
    }
    // Only the early break above leaves descriptors open for this loop to close.
    for (const pollfd& end : ends) {
        if (end.fd >= 0) {
            close(end.fd);
        }
    }
}

// SIGXFSZ is set back to its default in the child, so only the program itself can ignore it.
GameRun RunGame(const std::vector<std::string>& arguments, const fs::path& home, std::optional<rlim_t> fileSizeLimit)
{
    std::vector<std::string> argumentText{ZORVANE_BINARY};
    argumentText.insert(argumentText.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentText = ChildProcess::SanitizerEnvironment();
    environmentText.push_back("PATH=/usr/bin:/bin");
    environmentText.push_back("HOME=" + home.string());
    std::vector<char*> argv;
    std::vector<char*> envp;
    // The argument and environment arrays hold pointers into the strings, so the two text vectors
    // must not change from here on. Building them before the fork leaves the child little to do
    // before exec.
    for (std::string& argument : argumentText) {
        argv.push_back(argument.data());
    }
    for (std::string& variable : environmentText) {
        envp.push_back(variable.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int out[2];
    int err[2];
    // The close-on-exec flag removes the original ends from the program, which keeps just the dup2
    // copies. The pipes therefore reach their end when the program exits.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored across execve, so a setting inherited from the test
        // process would hide a program that fails to ignore it.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Without a limit in the case, the current soft limit is set again unchanged. The hard
        // limit is kept in both cases.
        limit.rlim_cur = fileSizeLimit.value_or(limit.rlim_cur);
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0 && dup2(out[1], STDOUT_FILENO) >= 0 && dup2(err[1], STDERR_FILENO) >= 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        // This is reached only if the set-up or execve failed. No case expects 127, so such a run
        // fails its status check.
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    GameRun run;
    std::string errorText;
    Drain(child, out[0], err[0], run.output, errorText);
    int status = 0;
    waitpid(child, &status, 0);
    // A run ended by SIGKILL (9) gives 137, which stays clear of the small exit codes that the
    // cases expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(errorText);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("info: ")) {
            run.errors.push_back(line);
        }
    }
    return run;
}

// A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<fs::path> AsideFiles(const fs::path& folder)
{
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("prefs.db.unreadable-")) {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

void EditLevel(const fs::path& assets, const std::function<void(nlohmann::json&)>& edit)
{
    const fs::path file = assets / "levels" / "level1.json";
    // The temporary input stream is closed at the end of this statement, before the output stream
    // below truncates the same file.
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    edit(level);
    std::ofstream(file) << level.dump(2);
}

// The SQL may hold several statements; sqlite3_exec runs them in turn and stops at the first
// error. A failed ASSERT leaves only this helper, not the calling test.
void ExecOn(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Returns the first column of the first row, or -1 when there is no row or the query fails, which
// the page check in CorruptTheTablePage() then catches.
int QueryInt(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    const int value = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

// The header and the index stay sound, so the file opens and counts its rows; the rows themselves are lost.
void CorruptTheTablePage(const fs::path& file)
{
    const int page = QueryInt(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'");
    const int pageSize = QueryInt(file, "PRAGMA page_size");
    // Page 1 holds the file header and the schema, which must stay intact for the file to open.
    // This check also stops the -1 of a failed query.
    ASSERT_GT(page, 1);
    constexpr int kPageHeader = 8;
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite numbers pages from 1. For page 2 and a page size of 4096, writing starts at 4096 + 8
    // = 4104 and covers 4088 bytes, ending exactly at the page's end at 8192.
    out.seekp(static_cast<std::streamoff>(page - 1) * pageSize + kPageHeader);
    out << std::string(static_cast<std::size_t>(pageSize - kPageHeader), '\xa5');
}

// What the data folder must show after the run.
enum class Kept {
    Untouched,     // prefs.db byte for byte as before, nothing set aside
    SetAside,      // the spoilt file set aside whole, and a fresh store that keeps this run's writes
    SoundAndKept,  // a store that opens cleanly and still holds the earlier progress
};

// One row of the table below. `spoil` works on the copied assets and the closed preference file,
// `arguments` leaves out the two folder options that the test adds, and an unset `fileSizeLimit`
// leaves the limit as it is.
struct HostileCase {
    std::string name;
    std::function<void(const fs::path& assets, const fs::path& prefsFile)> spoil;
    std::vector<std::string> arguments;
    std::optional<rlim_t> fileSizeLimit;
    int status;
    std::string line;    // part of the one error line
    std::string output;  // part of standard output, when the run prints something
    Kept kept;
};

// gtest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the object's bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileInput : public testing::TestWithParam<HostileCase> {
protected:
    HostileInput() : assets_(folder_.Path() / "assets"), data_(folder_.Path() / "data")
    {
        // Each case gets its own copy of the assets, so spoiling one does not reach the originals
        // or another case.
        fs::copy(ZORVANE_ASSETS, assets_, fs::copy_options::recursive);
        // The store closes at the end of the constructor, so the spoiling functions work on a file
        // that this process no longer has open.
        auto store = PreferenceStore::Open(data_);
        store->SetInt(kBank, kEarlierBank);
        store->SetInt(kLevel, kEarlierLevel);
    }

    // `before` holds the bytes of prefs.db after spoiling and before the run. The byte comparisons
    // come first, because opening a store here could itself change the folder.
    void ExpectKept(Kept kept, const std::string& before) const
    {
        const fs::path file = data_ / "prefs.db";
        const std::vector<fs::path> aside = AsideFiles(data_);
        if (kept == Kept::Untouched) {
            EXPECT_EQ(Bytes(file), before) << "the stored file changed";
            EXPECT_TRUE(aside.empty());
            return;
        }
        if (kept == Kept::SetAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(Bytes(aside.front()), before) << "the file set aside is not the spoilt file whole";
        } else {
            EXPECT_TRUE(aside.empty());
        }
        CapturingLogSink sink;
        const ScopedLogSink scope(sink);
        auto store = PreferenceStore::Open(data_);
        // Any line logged while opening, even an informational one, counts as a sign that the run
        // left the file in a bad state.
        EXPECT_TRUE(sink.Lines().empty()) << sink.Lines().front().text;
        EXPECT_EQ(store->GetInt("com.zorvane.gameEverUsed"), 1) << "the run's own writes were not kept";
        if (kept == Kept::SetAside) {
            EXPECT_EQ(store->GetInt(kBank), 0) << "a fresh store starts empty";
        } else {
            // The autoplay run may earn coins and move on to later levels, so the earlier values
            // are a lower bound.
            EXPECT_GE(store->GetInt(kBank), kEarlierBank);
            EXPECT_GE(store->GetInt(kLevel), kEarlierLevel);
        }
    }

    TempFolder folder_;
    fs::path assets_;
    fs::path data_;
};

TEST_P(HostileInput, OneLineAStatusAndTheStoredProgressKept)
{
    const HostileCase& c = GetParam();
    c.spoil(assets_, data_ / "prefs.db");
    // This is read after spoiling, so "untouched" means that the program left the spoilt file just
    // as it found it.
    const std::string before = Bytes(data_ / "prefs.db");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--assets", assets_.string(), "--data-dir", data_.string()});

    const GameRun run = RunGame(arguments, folder_.Path(), c.fileSizeLimit);
    EXPECT_EQ(run.status, c.status) << run.output;
    // Exactly one error line is allowed. ASSERT ends the test otherwise, so front() below is not
    // called on an empty list.
    ASSERT_EQ(run.errors.size(), 1u) << testing::PrintToString(run.errors);
    EXPECT_NE(run.errors.front().find(c.line), std::string::npos) << run.errors.front();
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    ExpectKept(c.kept, before);
}

const std::vector<std::string> kShortRun = {"--headless", "--frames", "30", "--seed", "1"};
const std::vector<std::string> kAutoplay = {"--headless", "--autoplay", "--seed", "1"};
// SQLite's shared-memory file starts at 32 KiB and just fits, while the write-ahead log soon
// outgrows it. With 4096-byte pages the log has a 32-byte header and 4120 bytes per frame, so
// seven frames take 28872 bytes and the eighth goes past the limit.
constexpr rlim_t kRoomForTheSharedMemoryFileOnly = 32768;

// For the cases in which the file size limit alone does the harm.
void NoSpoil(const fs::path&, const fs::path&) {}

// Turns an edit of the parsed level into a `spoil` function. The edit is captured by value because
// the returned function runs long after the argument is gone.
std::function<void(const fs::path&, const fs::path&)> Level(std::function<void(nlohmann::json&)> edit)
{
    return [edit](const fs::path& assets, const fs::path&) { EditLevel(assets, edit); };
}

std::function<void(const fs::path&, const fs::path&)> Prefs(const char* sql)
{
    // Only the pointer is captured, so the SQL must outlive the test table; the string literals
    // used below do.
    return [sql](const fs::path&, const fs::path& prefs) { ExecOn(prefs, sql); };
}

// Resizes the first block to side x 1 x side. With a side of 20000 a corner lies at 20000 / 2 =
// 10000, the figure that its case expects in the message; 2000 gives 1000, also far beyond 128.
const auto kFloorOf = [](int side) {
    return Level([side](nlohmann::json& level) { level["geometry"][0]["size"] = {side, 1, side}; });
};

// Spoilt assets end the run with status 2 and leave the preferences untouched. A spoilt preference
// file is moved aside and the run still ends with 0, while a dump that meets a bad row ends with
// 1. The expected lines quote the program's messages, some with SQLite's own text inside, so a
// change of wording there has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostileInput,
    testing::Values(
        HostileCase{"NoMonsters", Level([](nlohmann::json& level) { level["config"]["enemies"] = nlohmann::json::array(); }),
                    kShortRun, {}, 2,
                    "level1.json: field 'config.enemies': expected a list of at least one monster template "
                    "(Monster.Brute, Monster.Ghoul)", "", Kept::Untouched},
        HostileCase{"AnItemForAMonster", Level([](nlohmann::json& level) { level["config"]["enemies"][1] = "Item.Purse"; }),
                    kShortRun, {}, 2,
                    "level1.json: field 'config.enemies[1]': expected a monster template (Monster.Brute, Monster.Ghoul), "
                    "not 'Item.Purse'", "", Kept::Untouched},
        HostileCase{"FloorOf2000", kFloorOf(2000), kShortRun, {}, 2,
                    "level1.json: field 'geometry[0]': expected a block within 128 units of the origin along each axis",
                    "", Kept::Untouched},
        HostileCase{"FloorOf20000", kFloorOf(20000), kShortRun, {}, 2, "a corner of this one reaches 10000", "", Kept::Untouched},
        HostileCase{"NextSceneThatIsNoLevel", Level([](nlohmann::json& level) { level["nextScene"] = 99; }), kShortRun, {},
                    2, "level1.json: field 'nextScene': expected a scene that exists (0 (the menu), 1, 2, 3), not 99", "",
                    Kept::Untouched},
        HostileCase{"RetrySceneThatIsNoLevel", Level([](nlohmann::json& level) { level["retryScene"] = 4; }), kShortRun,
                    {}, 2, "level1.json: field 'retryScene': expected a scene that exists", "", Kept::Untouched},
        HostileCase{"NoLevelFolder", [](const fs::path& assets, const fs::path&) { fs::remove_all(assets / "levels"); },
                    kAutoplay, {}, 2, "levels: cannot be read; expected the folder of level files", "", Kept::Untouched},
        HostileCase{"EmptyLevelFolder",
                    [](const fs::path& assets, const fs::path&) {
                        // The folder is made again empty, so this case reaches the check for level
                        // files and not the one for a missing folder, which NoLevelFolder covers.
                        fs::remove_all(assets / "levels");
                        fs::create_directory(assets / "levels");
                    },
                    kAutoplay, {}, 2, "levels: holds no level file; expected at least one (*.json)", "", Kept::Untouched},
        HostileCase{"CorruptDataPage", [](const fs::path&, const fs::path& prefs) { CorruptTheTablePage(prefs); },
                    kShortRun, {}, 0, "is unreadable (integrity check: ", "", Kept::SetAside},
        HostileCase{"PrefsWithoutItsKeyConstraint",
                    Prefs("ALTER TABLE prefs RENAME TO stored; CREATE TABLE prefs(key TEXT, kind TEXT, value);"
                          "INSERT INTO prefs SELECT * FROM stored; DROP TABLE stored;"),
                    kShortRun, {}, 0,
                    "is unreadable (table prefs does not take our reads and writes: ON CONFLICT clause does not match "
                    "any PRIMARY KEY or UNIQUE constraint); moved it to",
                    "", Kept::SetAside},
        HostileCase{"PrefsAsAView",
                    Prefs("ALTER TABLE prefs RENAME TO stored; CREATE VIEW prefs AS SELECT key, kind, value FROM stored;"),
                    kShortRun, {}, 0,
                    "is unreadable (table prefs does not take our reads and writes: cannot modify prefs because it is a "
                    "view); moved it to",
                    "", Kept::SetAside},
        HostileCase{"DumpWithARowWithoutAKey", Prefs("INSERT INTO prefs VALUES(NULL, 'int', 7);"), {"--dump-prefs"}, {}, 1,
                    "prefs.db: a row without a key (kind 'int', value '7'); expected a text key",
                    "com.zorvane.gameBANK\tint\t700\ncom.zorvane.gameLevel\tint\t2\n", Kept::Untouched},
        // The limit refuses the store's shared-memory file, so the store is read-only from the start; the
        // pilot's count of coins (700 + 3 x 500) shows the writes held in memory.
        HostileCase{"NoRoomToWriteAtAll", NoSpoil, kAutoplay, 0, 0,
                    "cannot be written (disk I/O error (File too large)); playing on with the stored progress",
                    "coins 2200", Kept::Untouched},
        // The write-ahead log reaches the limit in the middle of the run.
        HostileCase{"NoRoomToWriteMidRun", NoSpoil, kAutoplay, kRoomForTheSharedMemoryFileOnly, 0,
                    "(disk I/O error (File too large)); changes that cannot be written are kept in memory for this run",
                    "coins 2200", Kept::SoundAndKept}),
    [](const testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

} // namespace
} // namespace zv
