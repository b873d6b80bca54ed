/*
 * Checks that a group of changes is committed as a whole, and is held in memory as a whole while
 * the file is locked. One test walks through it: write and reopen, lock the file from a second
 * SQLite connection, write again, release, and see the held values go out with the next write.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace zv {
namespace {

namespace fs = std::filesystem;

class WriteTogether : public testing::Test {
protected:
    // The process id keeps parallel runs out of each other's directory.
    WriteTogether() : dir_(fs::temp_directory_path() / ("zorvane-together-" + std::to_string(::getpid()))) {}
    ~WriteTogether() override { fs::remove_all(dir_); }

    const fs::path dir_;
};

TEST_F(WriteTogether, AllChangesLandInOneCommitOrAreAllHeldUntilTheDiskTakesThem)
{
    {
        auto store = PreferenceStore::Open(dir_);
        store->SetTogether({{"coins", 700}, {"ledger", std::string("p-1\n")}, {"volume", 0.5f}});
        EXPECT_EQ(store->UnsavedCount(), 0u);
    }
    auto store = PreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetInt("coins"), 700);
    EXPECT_EQ(store->GetString("ledger"), "p-1\n");
    EXPECT_EQ(store->GetFloat("volume", 0.0f), 0.5f);

    // Another writer holds the file: neither change may reach it alone.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetTogether({{"coins", 2700}, {"ledger", std::string("p-1\np-2\n")}});
    // Two keys wait, and the reads below answer from the held values while the file still has 700.
    EXPECT_EQ(store->UnsavedCount(), 2u);
    EXPECT_EQ(store->GetInt("coins"), 2700);
    EXPECT_EQ(store->GetString("ledger"), "p-1\np-2\n");
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'coins'", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(read, 0), 700);
    // Closing the connection needs its statements finalized first, and the lock must go before the
    // store can write.
    sqlite3_finalize(read);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store->SetTogether({{"level", 3}});  // the disk takes writes again: what was held goes too
    EXPECT_EQ(store->UnsavedCount(), 0u);
    // Reset first, because a plain assignment would open the new store while the old one still has
    // the file.
    store.reset();
    store = PreferenceStore::Open(dir_);
    EXPECT_EQ(store->GetInt("coins"), 2700);
    EXPECT_EQ(store->GetString("ledger"), "p-1\np-2\n");
    EXPECT_EQ(store->GetInt("level"), 3);
}

} // namespace
} // namespace zv
