/*
 * Holds the SQLite and Redis stores to one behaviour: the best score per name is kept, ties and
 * the row limit are settled alike, and entries outlive a reopen. StoreContract opens the store
 * that the test parameter names and works on it through the BoardStore interface; StoreUnderLoad
 * reuses that set-up for many uploads. RecordAll turns the asynchronous Submit into one blocking
 * call. RedisStore opens two stores on one server to stand for two services, and the last test
 * checks the errors for locations that cannot be opened.
 */
#include "boardservice/BoardStore.h"
#include "boardservice/RedisBoardStore.h"
#include "boardservice/SqliteBoardStore.h"
#include "boardservice/harness/LocalRedis.h"
#include "boardservice/harness/TempFolder.h"
#include "platform/core/Log.h"
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <latch>
#include <random>
#include <thread>

namespace zv {
namespace {

enum class StoreKind { Sqlite, SqliteLegacy, Redis };

// gtest appends this to the test name, as in AllStores/StoreContract.EntriesSurviveAReopen/Redis,
// so the names must differ and hold no spaces or punctuation.
std::string KindName(const testing::TestParamInfo<StoreKind>& info)
{
    switch (info.param) {
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::SqliteLegacy: return "SqliteLegacy";
    case StoreKind::Redis: return "Redis";
    }
    return "Unknown";
}

// Submits every upload at once and waits for all: the stores may take them as one batch.
bool RecordAll(BoardStore& store, const std::vector<BoardUpload>& uploads)
{
    // The callbacks hold references to finished and failed, so this function must not return
    // before each has run, and an upload whose callback never came would block it for good. Each
    // adds its failure before counting down, so failed is complete when wait returns. An empty
    // list gives a latch of 0 and returns true at once.
    std::latch finished(static_cast<std::ptrdiff_t>(uploads.size()));
    std::atomic<int> failed{0};
    for (const BoardUpload& upload : uploads) {
        store.Submit(BoardJob{upload, [&](BoardPage board) {
                                  failed += board ? 0 : 1;
                                  finished.count_down();
                              }});
    }
    finished.wait();
    return failed == 0;
}

// One store of each kind over a place of its own: a fresh SQLite file or a fresh redis-server.
class StoreContract : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreKind::Redis) {
            if (!harness::LocalRedis::Installed()) {
                GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
            }
            redis_ = std::make_unique<harness::LocalRedis>(folder_.Path());
        }
        store_ = Open();
        ASSERT_TRUE(store_) << error_;
    }

    std::unique_ptr<BoardStore> Open()
    {
        switch (GetParam()) {
        case StoreKind::Sqlite: return BoardStore::Open("sqlite:" + folder_.Path() + "/board.db", error_);
        case StoreKind::SqliteLegacy:
            // The mode is an argument of SqliteBoardStore::Open, not part of the location strings
            // that the other two kinds use.
            return SqliteBoardStore::Open(folder_.Path() + "/board.db", SqliteBoardStore::Mode::Legacy, error_);
        case StoreKind::Redis: return BoardStore::Open(redis_->Location(), error_);
        }
        return nullptr;
    }

    std::vector<BoardEntry> Board() { return BoardText::Parse(store_->BoardText()); }

    harness::TempFolder folder_{"zorvane-board-store"};
    std::unique_ptr<harness::LocalRedis> redis_;
    std::string error_;
    // Declared last and so destroyed first, while the Redis server and the folder still exist.
    std::unique_ptr<BoardStore> store_;
};

TEST_P(StoreContract, KeepsTheBestScoreAndRefreshesTheShortTextOnATie)
{
    ASSERT_TRUE(store_->Record("Ann", 5, 1, "Chad"));
    ASSERT_TRUE(store_->Record("Ann", 3, 2, "Mali"));
    auto board = Board();
    ASSERT_EQ(board.size(), 1u);
    // The entry's own dateText goes into the expected value, which leaves the date out of the
    // comparison.
    EXPECT_EQ(board[0], (BoardEntry{"Ann", 5, 1, "Chad", board[0].dateText})) << "a lower score changes nothing";
    EXPECT_EQ(board[0].dateText.size(), 19u) << board[0].dateText;

    ASSERT_TRUE(store_->Record("Ann", 5, 9, "Oman"));
    board = Board();
    EXPECT_EQ(board[0], (BoardEntry{"Ann", 5, 1, "Oman", board[0].dateText})) << "a tie refreshes only the text";

    ASSERT_TRUE(store_->Record("Ann", 12, 4, "Peru"));
    ASSERT_TRUE(store_->Record("Bob", 7, 0, ""));
    board = Board();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0], (BoardEntry{"Ann", 12, 4, "Peru", board[0].dateText}));
    EXPECT_EQ(board[1], (BoardEntry{"Bob", 7, 0, "", board[1].dateText}));
    EXPECT_EQ(store_->EntryCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AllStores, StoreContract,
                         testing::Values(StoreKind::Sqlite, StoreKind::SqliteLegacy, StoreKind::Redis), KindName);

// The cases with many uploads; the legacy mode commits each on its own, too slowly for them.
class StoreUnderLoad : public StoreContract {};

TEST_P(StoreUnderLoad, ListsTheBestRowsUpToTheLimitWithTiesByName)
{
    std::vector<BoardUpload> uploads;
    // Five more rows than the board lists. Indexes 0 to 7 score 1 and the other kMaxRows - 3 score
    // 108 and up, which leaves three places for the ties. Counting names from 10000 keeps them
    // equally long, so their text order is their number order.
    for (int i = 0; i < static_cast<int>(BoardStore::kMaxRows) + 5; ++i) {
        uploads.push_back({"p" + std::to_string(10000 + i), i < 8 ? 1 : 100 + i, 0, ""});
    }
    // Equal scores at the cut: of the eight with score 1 only the first three by name make the board.
    ASSERT_TRUE(RecordAll(*store_, uploads));
    const auto board = Board();
    ASSERT_EQ(board.size(), BoardStore::kMaxRows);
    EXPECT_EQ(board.front().score, 100 + static_cast<int>(BoardStore::kMaxRows) + 4);
    EXPECT_EQ(board[BoardStore::kMaxRows - 4].score, 108);
    EXPECT_EQ(board[BoardStore::kMaxRows - 3].name, "p10000");
    EXPECT_EQ(board.back().name, "p10002");
    // EntryCount covers the rows that did not make the board as well.
    EXPECT_EQ(store_->EntryCount(), BoardStore::kMaxRows + 5);
}

TEST_P(StoreUnderLoad, RacingUploadsOfOneNameKeepTheHighest)
{
    std::vector<BoardUpload> uploads;
    for (int score = 1; score <= 200; ++score) {
        // Seconds and text repeat the score, so a row put together from two uploads would show:
        // the winner must be 200, 200 and "s200".
        uploads.push_back({"Racer", score, score, "s" + std::to_string(score)});
    }
    // The fixed seed repeats the same order in each run. The four threads then take 50 uploads
    // each, indexes 0 to 49, 50 to 99 and so on.
    std::shuffle(uploads.begin(), uploads.end(), std::mt19937(7));
    std::vector<std::thread> racers;
    for (int part = 0; part < 4; ++part) {
        racers.emplace_back([&, part] {
            const std::vector<BoardUpload> mine(uploads.begin() + part * 50, uploads.begin() + part * 50 + 50);
            EXPECT_TRUE(RecordAll(*store_, mine));
        });
    }
    for (std::thread& racer : racers) {
        racer.join();
    }
    const auto board = Board();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 200);
    EXPECT_EQ(board[0].seconds, 200);
    EXPECT_EQ(board[0].shortText, "s200");
}

TEST_P(StoreContract, EntriesSurviveAReopen)
{
    ASSERT_TRUE(store_->Record("Ann", 5, 0, "Chad"));
    // The old store is destroyed before the new one opens. Assigning Open() straight to store_
    // would have both open on the same place for a moment.
    store_.reset();
    store_ = Open();
    ASSERT_TRUE(store_) << error_;
    EXPECT_EQ(Board().at(0).name, "Ann");
}

INSTANTIATE_TEST_SUITE_P(AllStores, StoreUnderLoad, testing::Values(StoreKind::Sqlite, StoreKind::Redis), KindName);

class RedisStore : public testing::Test {
protected:
    void SetUp() override
    {
        if (!harness::LocalRedis::Installed()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        }
        redis_ = std::make_unique<harness::LocalRedis>(folder_.Path());
        std::string error;
        // The same Location(3) puts both stores on one board, as two services sharing a server
        // would be.
        first_ = BoardStore::Open(redis_->Location(3), error);
        second_ = BoardStore::Open(redis_->Location(3), error);
        ASSERT_TRUE(first_ && second_) << error;
    }

    CapturingLogSink log_;
    ScopedLogSink logScope_{log_};
    harness::TempFolder folder_{"zorvane-board-redis"};
    std::unique_ptr<harness::LocalRedis> redis_;
    std::unique_ptr<BoardStore> first_;
    std::unique_ptr<BoardStore> second_;
};

TEST_F(RedisStore, TwoServicesOnOneServerAnswerAsOneBoard)
{
    ASSERT_TRUE(second_->Record("Bob", 1, 0, "")) << "builds the second service's board before the first writes";
    ASSERT_TRUE(first_->Record("Ann", 5, 0, "Chad"));
    EXPECT_EQ(BoardText::Parse(second_->BoardText()).at(0).name, "Ann") << "listed by the other at once";

    std::vector<BoardUpload> odd;
    std::vector<BoardUpload> even;
    for (int score = 1; score <= 300; ++score) {
        (score % 2 == 0 ? even : odd).push_back({"Racer", score, 0, ""});
    }
    // The even scores now start at 300 and fall while the odd ones rise, so lower scores keep
    // arriving after the best one and must not replace it.
    std::reverse(even.begin(), even.end());
    std::thread racer([&] { EXPECT_TRUE(RecordAll(*first_, odd)); });
    EXPECT_TRUE(RecordAll(*second_, even));
    racer.join();
    for (BoardStore* store : {first_.get(), second_.get()}) {
        const auto board = BoardText::Parse(store->BoardText());
        ASSERT_EQ(board.size(), 3u);
        EXPECT_EQ(board[0], (BoardEntry{"Racer", 300, 0, "", board[0].dateText}));
    }
}

TEST_F(RedisStore, RefusesUploadsWhileTheServerIsDownAndGoesOnAfterItsRestart)
{
    ASSERT_TRUE(first_->Record("Ann", 5, 0, "Chad"));
    redis_->Kill();
    EXPECT_FALSE(first_->Record("Bob", 6, 0, "Peru"));
    EXPECT_TRUE(log_.Contains("uploads are refused until it answers again"));
    ASSERT_TRUE(redis_->Start());
    ASSERT_TRUE(first_->Record("Cy", 7, 0, "Oman")) << "reconnects and loads its scripts again";
    const auto board = BoardText::Parse(first_->BoardText());
    // The two rows are Cy and Ann, who was recorded before the kill; the refused Bob must not turn
    // up after the restart.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Cy");
    EXPECT_EQ(board[1].name, "Ann");
}

TEST(BoardStoreOpen, NamesWhatCannotBeOpenedForWriting)
{
    const harness::TempFolder folder("zorvane-board-open");
    const std::string corrupt = folder.Path() + "/corrupt.db";
    std::ofstream(corrupt) << std::string(8192, 'x');
    const std::string unreachable = "redis://127.0.0.1:" + std::to_string(harness::FreeLoopbackPort()) + "/0";
    for (const std::string& location :
         {"sqlite:" + corrupt, "sqlite:" + folder.Path() + "/missing/board.db", "sqlite:" + folder.Path(), unreachable,
          std::string("redis://127.0.0.1:notaport/0"), std::string("redis:///0")}) {
        std::string error;
        EXPECT_FALSE(BoardStore::Open(location, error)) << location;
        // For SQLite the error has to name only the path, so the 7 characters of "sqlite:" are cut
        // off; for Redis the whole location must appear.
        const std::string named = location.rfind("sqlite:", 0) == 0 ? location.substr(7) : location;
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

} // namespace
} // namespace zv
