/*
 * Checks that the preference store keeps typed values across reopening, a killed process and
 * damaged or foreign files, and that keys built from different application identifiers stay apart.
 * Where files matter, a test works in a TempDir, reopening the store or first planting a file with
 * plain streams or SQLite directly; the rest use an in-memory store. The TempDir is declared
 * before the store, so the store closes before its directory is deleted. Log checks need the
 * capturing sink in place before Open, since the messages are written while opening.
 */
#include "game/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X in place with a unique ending, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "zorvane-prefs-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(PreferenceStore, TypedValuesSurviveAReopen)
{
    const TempDir dir;
    {
        // The inner block closes this store before the second Open, so the values below come from
        // the file.
        auto store = PreferenceStore::Open(dir.path());
        store->SetInt("appBANK", 1500);
        store->SetInt("appBANK", 2000);
        store->SetFloat("appRate", 4.5f);
        store->SetString("appUser", "Zoë | the/brave");
        store->SetInt("appNegative", -7);
    }
    auto store = PreferenceStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("appBANK"), 2000);
    // The default 3 differs from the stored -7, so a lookup that missed would show.
    EXPECT_EQ(store->GetInt("appNegative", 3), -7);
    EXPECT_FLOAT_EQ(store->GetFloat("appRate", 0.0f), 4.5f);
    EXPECT_EQ(store->GetString("appUser"), "Zoë | the/brave");
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.db"));
}

TEST(PreferenceStore, AbsentKeysAndOtherKindsReadAsTheDefault)
{
    auto store = PreferenceStore::OpenInMemory();
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 2), 2);
    EXPECT_FLOAT_EQ(store->GetFloat("missing", 0.25f), 0.25f);
    EXPECT_EQ(store->GetString("missing"), "");

    store->SetString("k", "12");
    EXPECT_EQ(store->GetInt("k", 5), 5);  // a key keeps one kind; text is not read as a number
}

TEST(PreferenceStore, DumpListsEveryKeySortedWithKindAndValue)
{
    auto store = PreferenceStore::OpenInMemory();
    store->SetString("b", "name");
    store->SetInt("a", 3);
    store->SetFloat("c", 0.5f);
    const auto all = store->All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].kind, PreferenceStore::Kind::Int);
    EXPECT_EQ(all[0].value, "3");
    EXPECT_EQ(all[1].value, "name");
    EXPECT_EQ(all[2].value, "0.5");
}

TEST(PreferenceStore, TwoApplicationIdentifiersKeepSeparateValues)
{
    const TempDir dir;
    auto store = PreferenceStore::Open(dir.path());
    // The second identifier begins with the first, so a match by prefix would mix their values;
    // keys are identifier and suffix joined without a separator.
    const ProgressKeys first("com.zorvane.game");
    const ProgressKeys second("com.zorvane.game.beta");
    store->SetInt(first.bank, 500);
    store->SetInt(second.bank, 9);
    EXPECT_EQ(store->GetInt(first.bank), 500);
    EXPECT_EQ(store->GetInt(second.bank), 9);
    EXPECT_EQ(first.bank, "com.zorvane.gameBANK");
    EXPECT_EQ(store->GetInt(ProgressKeys("com.other").level), 0);
}

TEST(PreferenceStore, GarbageFileIsMovedAsideAndTheStoreStartsEmpty)
{
    const TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just bytes that happen to be here\n";
        // 37 and 256 share no factor, so the 512 steps give every byte value twice, zero included.
        for (int i = 0; i < 512; ++i) {
            out.put(static_cast<char>(i * 37));
        }
    }
    CapturingLogSink sink;
    const ScopedLogSink scope(sink);
    auto store = PreferenceStore::Open(dir.path());
    // Without this check the write and read below would also pass in a store that keeps its values
    // in memory.
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("appBANK"), 0);
    store->SetInt("appBANK", 10);
    EXPECT_EQ(store->GetInt("appBANK"), 10);

    int asideFiles = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("prefs.db.unreadable-")) {
            ++asideFiles;
            std::ifstream in(entry.path());
            std::string firstLine;
            std::getline(in, firstLine);
            EXPECT_EQ(firstLine, "this is not a database, just bytes that happen to be here");
        }
    }
    EXPECT_EQ(asideFiles, 1);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("moved it to"), std::string::npos);
}

TEST(PreferenceStore, DatabaseWithAForeignPrefsTableIsMovedAside)
{
    const TempDir dir;
    {
        auto store = PreferenceStore::Open(dir.path());
    }
    // Rewrite it as a database whose prefs table has other columns.
    fs::remove(dir.path() / "prefs.db");
    // A leftover write-ahead log or its index belongs to the old database and must not be found
    // beside the new one; remove does nothing when they are absent.
    fs::remove(dir.path() / "prefs.db-wal");
    fs::remove(dir.path() / "prefs.db-shm");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    CapturingLogSink sink;
    const ScopedLogSink scope(sink);
    auto store = PreferenceStore::Open(dir.path());
    store->SetInt("k", 1);
    EXPECT_EQ(store->GetInt("k"), 1);
    EXPECT_TRUE(sink.Contains("expected key,kind,value"));
}

// A child process writes a stream of values and reports each one after the write returned;
// the parent kills it mid-stream and checks every reported write is in the reopened store.
TEST(PreferenceStore, EveryReturnedWriteSurvivesSigkill)
{
    const TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto store = PreferenceStore::Open(dir.path());
        for (int i = 0;; ++i) {
            store->SetInt("key" + std::to_string(i), i * 3);
            // An int is far below the pipe's atomic write size, so the parent reads whole values.
            // The report follows the SetInt, so a number in the pipe means that write had
            // returned.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) {
                // _exit leaves without running the test framework's cleanup in the forked copy.
                _exit(1);
            }
        }
    }
    // The parent's copy of the write end has to be closed, or the draining loop would wait for
    // ever instead of seeing the end of the pipe.
    close(pipeFds[1]);
    int acknowledged = -1;
    int value = 0;
    while (acknowledged < 40 && read(pipeFds[0], &value, sizeof value) == sizeof value) {
        acknowledged = value;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) {
        acknowledged = value;  // writes that returned before the kill landed
    }
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(acknowledged, 40);

    auto store = PreferenceStore::Open(dir.path());
    for (int i = 0; i <= acknowledged; ++i) {
        // The default is -1 because 0 would hide the loss of write 0, whose value is 0 * 3.
        ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), i * 3) << "write " << i << " was lost";
    }
}

// A table written by another program may lack the key and kind constraints; the dump keeps the rows
// the game can read and says which ones it cannot.
TEST(PreferenceStore, DumpLeavesOutRowsTheGameCannotReadAndSaysWhy)
{
    const TempDir dir;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &db), SQLITE_OK);
        // The columns match what the store expects, so the file is opened in place. SQLite lets a
        // TEXT primary key be NULL, which is how a row without a key can exist.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value);"
                               "INSERT INTO prefs VALUES('appBANK', 'int', 40), (NULL, 'int', 5), ('appOdd', 'bool', 1),"
                               "('appNone', NULL, 'x'), ('appRate', 'float', 0.5);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto store = PreferenceStore::Open(dir.path());
    std::vector<std::string> badRows;
    const auto all = store->All(&badRows);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key + "=" + all[0].value + "," + all[1].key + "=" + all[1].value, "appBANK=40,appRate=0.5");
    // Five rows went in: two are returned and three reported, in key order with the NULL key
    // first.
    EXPECT_EQ(badRows, (std::vector<std::string>{
                           "a row without a key (kind 'int', value '5'); expected a text key",
                           "key 'appNone' has kind NULL; expected int, float or text",
                           "key 'appOdd' has kind 'bool'; expected int, float or text",
                       }));
    EXPECT_EQ(store->All().size(), 2u);
}

TEST(ProgressKeys, FixedSuffixesAreKnown)
{
    EXPECT_TRUE(ProgressKeys::IsFixedSuffix("BANK"));
    EXPECT_TRUE(ProgressKeys::IsFixedSuffix("CountryIndex"));
    // Suffixes are case-sensitive, and a gun code such as GUN_AK is not among the fixed ones;
    // GunKey joins it to the identifier.
    EXPECT_FALSE(ProgressKeys::IsFixedSuffix("bank"));
    EXPECT_FALSE(ProgressKeys::IsFixedSuffix("GUN_AK"));
    EXPECT_EQ(ProgressKeys("x").GunKey("GUN_AK"), "xGUN_AK");
}

} // namespace
} // namespace zv
