/*
 * Tests the leaderboard service from the inside out: parsing of upload targets, the store, the
 * running HTTP service, the client that talks to it, and the command line options. An upload
 * travels as one GET path that holds the write code, name, score, seconds and short text; it is
 * checked, recorded, and answered with the whole board as text, which BoardText::Parse turns back
 * into entries. The service tests share a fixture that gives each test an empty database file and
 * captures the log, so they can also check what was stored and what was logged.
 */
#include "boardservice/BoardServer.h"
#include "boardservice/BoardServiceOptions.h"
#include "boardservice/BoardStore.h"
#include "boardservice/UploadRequest.h"
#include "support/InProcessBoard.h"
#include "platform/core/Log.h"
#include "platform/services/leaderboard/BoardText.h"
#include "platform/services/leaderboard/HttpLeaderboardClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kCode = "board-code-7";

std::filesystem::path FreshDatabasePath()
{
    // The process id separates runs that overlap and the counter separates tests within one run. A
    // file left by an earlier process with the same id is removed, so the board starts empty.
    static std::atomic<int> counter{0};
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvane-board-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
    std::filesystem::remove(path);
    return path;
}

// "2026-12-23 04:30:00"
bool LooksLikeDate(std::string_view text)
{
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape accepts any digit and every other character must match itself. This
        // checks the form only, since the time of an upload is not known in advance.
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

TEST(UploadRequest, StatusTable)
{
    struct Case {
        std::string target;
        int status;
    };
    const std::string base = std::string("/") + kCode + "/add-pipe/";
    const std::string longText(65, 'x');
    // A wrong or absent code gives 403 whatever the rest of the path looks like. With the right
    // code, a malformed path, number or text gives 400, and a text that is too long gives 413. The
    // limit is 64 bytes after decoding, not 64 characters: the last row passes it with 23 plain
    // letters and a run of two-byte ones.
    const Case cases[] = {
        {base + "Ann/5/0/Chad", 200},
        {base + "Ann/5/0/", 200},
        {base + "Ann/-5/2147483647/x?ignored=1", 200},
        {"/wrong/add-pipe/Ann/5/0/Chad", 403},
        {"/" + std::string(kCode) + "x/add-pipe/Ann/5/0/Chad", 403},
        {"//add-pipe/Ann/5/0/Chad", 403},
        {"/", 403},
        {"/favicon.ico", 403},
        {base + "Ann/5/0", 400},
        {base + "Ann/5/0/Chad/extra", 400},
        {std::string("/") + kCode + "/add/Ann/5/0/Chad", 400},
        {base + "/5/0/Chad", 400},
        {base + "Ann/five/0/Chad", 400},
        {base + "Ann/5/0x1/Chad", 400},
        {base + "Ann//0/Chad", 400},
        {base + "Ann/2147483648/0/Chad", 400},
        {base + "Ann/5/-2147483649/Chad", 400},
        {base + "Ann%7cB/5/0/Chad", 400},
        {base + "Ann/5/0/Ch%7Cad", 400},
        {base + "Ann%0aB/5/0/Chad", 400},
        {base + "Ann/5/0/Ch%0D", 400},
        {base + "Ann%00/5/0/Chad", 400},
        {base + "Ann%zz/5/0/Chad", 400},
        {base + "Ann%4/5/0/Chad", 400},
        {base + "%ff%fe/5/0/Chad", 400},
        {base + std::string(64, 'n') + "/5/0/" + std::string(64, 't'), 200},
        {base + std::string(65, 'n') + "/5/0/Chad", 413},
        {base + "Ann/5/0/" + longText, 413},
        {base + std::string(23, 'n') + "%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9/5/0/x", 413},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadRequest::Parse(c.target, kCode).status, c.status) << c.target;
    }
}

TEST(UploadRequest, DecodesSegmentsAndKeepsThePlus)
{
    // The path has to be split before its segments are decoded, or %2f would cut the name in two.
    // In the same way %3F and %23 become plain characters of the text and do not start a query or
    // a fragment.
    const UploadRequest upload =
        UploadRequest::Parse(std::string("/") + kCode + "/add-pipe/Zo%c3%ab+K%2f/12/3/C%C3%B4te%20D'ivoire%3F%23", kCode);
    ASSERT_EQ(upload.status, 200) << upload.problem;
    EXPECT_EQ(upload.name, "Zoë+K/");
    EXPECT_EQ(upload.score, 12);
    EXPECT_EQ(upload.seconds, 3);
    EXPECT_EQ(upload.shortText, "Côte D'ivoire?#");
}

TEST(BoardStore, KeepsOnlyTheBestRowsUpToTheLimit)
{
    std::string error;
    const auto store = BoardStore::Open(":memory:", error);
    ASSERT_TRUE(store) << error;
    // Scores run from 0 to kMaxRows + 4, five more rows than the board keeps. The five lowest, 0
    // to 4, must go, which leaves 5 as the last score.
    for (int i = 0; i < static_cast<int>(BoardStore::kMaxRows) + 5; ++i) {
        ASSERT_TRUE(store->Record("p" + std::to_string(i), i, 0, ""));
    }
    const auto board = BoardText::Parse(store->BoardText());
    ASSERT_EQ(board.size(), BoardStore::kMaxRows);
    EXPECT_EQ(board.front().score, static_cast<int>(BoardStore::kMaxRows) + 4);
    EXPECT_EQ(board.back().score, 5);
}

TEST(BoardStore, ReportsAFileItCannotOpen)
{
    std::string error;
    EXPECT_FALSE(BoardStore::Open("/nonexistent-folder/board.db", error));
    EXPECT_NE(error.find("/nonexistent-folder/board.db"), std::string::npos) << error;
}

// The service in this process on a free loopback port, over a fresh database file.
class BoardServiceTest : public testing::Test {
protected:
    BoardServiceTest() : logScope_(log_), board_(FreshDatabasePath(), kCode) {}

    httplib::Result Get(const std::string& target)
    {
        // A new client for each request, with timeouts, so a board that does not answer cannot
        // hang the test.
        httplib::Client client("127.0.0.1", board_.Port());
        client.set_connection_timeout(1);
        client.set_read_timeout(2);
        return client.Get(target.c_str());
    }
    // The rest goes into the path as it stands, so callers do their own percent-encoding.
    std::string Upload(const std::string& rest) { return std::string("/") + kCode + "/add-pipe/" + rest; }
    std::string BaseAddress() const { return board_.BaseAddress(); }

    // The order of these members matters. The sink has to exist before the scope that uses it, and
    // both before the board, so that its start is captured; destruction runs the other way and
    // ends the board first.
    CapturingLogSink log_;
    ScopedLogSink logScope_;
    test::InProcessBoard board_;
};

TEST_F(BoardServiceTest, StoresKeepsTheHigherScoreAndAnswersTheWholeBoard)
{
    ASSERT_EQ(Get(Upload("Ann/5/1/Chad"))->status, 200);
    ASSERT_EQ(Get(Upload("Bob/9/0/Peru"))->status, 200);
    auto lower = Get(Upload("Ann/3/2/Mali"));
    ASSERT_EQ(lower->status, 200);
    auto board = BoardText::Parse(lower->body);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Bob");
    // The row is kept as a whole: seconds and short text also stay those of the score of 5, not
    // those of the refused 3.
    EXPECT_EQ(board[1].score, 5) << "a lower score leaves the best in place";
    EXPECT_EQ(board[1].seconds, 1);
    EXPECT_EQ(board[1].shortText, "Chad");
    EXPECT_TRUE(LooksLikeDate(board[1].dateText)) << board[1].dateText;

    auto same = Get(Upload("Ann/5/0/Oman"));
    EXPECT_EQ(BoardText::Parse(same->body)[1].shortText, "Oman") << "the same score refreshes the short text";

    auto higher = Get(Upload("Ann/12/4/Chad"));
    EXPECT_EQ(higher->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(higher->body.back(), '\n');
    board = BoardText::Parse(higher->body);
    ASSERT_EQ(board.size(), 2u);
    // The date is compared with itself because it changes from run to run; the other four fields
    // are the ones being checked.
    EXPECT_EQ(board[0], (BoardEntry{"Ann", 12, 4, "Chad", board[0].dateText}));
    EXPECT_EQ(board[1].name, "Bob");
}

TEST_F(BoardServiceTest, RefusedUploadsStoreNothing)
{
    const std::pair<std::string, int> cases[] = {
        {"/wrong/add-pipe/Ann/5/0/Chad", 403},
        {Upload("Ann/5/0"), 400},
        {Upload("Ann/5x/0/Chad"), 400},
        {Upload("Ann/99999999999/0/Chad"), 400},
        {Upload("A%7Cnn/5/0/Chad"), 400},
        {Upload("Ann/5/0/Ch%0Aad"), 400},
        {Upload(std::string(65, 'n') + "/5/0/Chad"), 413},
        {Upload("Ann/5/0/" + std::string(65, 't')), 413},
    };
    for (const auto& [target, status] : cases) {
        const auto result = Get(target);
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->status, status) << target;
        // A refusal must not carry board rows, where a name is followed by a bar.
        EXPECT_EQ(result->body.find("Ann|"), std::string::npos);
    }
    // Counted after all the refusals, so a single row stored by any of them fails the test.
    EXPECT_EQ(board_.Store().EntryCount(), 0u);
    // The code was part of most of these paths, so logging a request target unmasked would show up
    // here.
    EXPECT_FALSE(log_.Contains(kCode));
}

TEST_F(BoardServiceTest, EntriesSurviveAReopen)
{
    ASSERT_EQ(Get(Upload("Ann/5/0/Chad"))->status, 200);
    std::string error;
    // The fixture's board still has the file open, so the entry must already be in the database
    // and not wait for a shutdown.
    const auto reopened = BoardStore::Open(board_.Path().string(), error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(BoardText::Parse(reopened->BoardText()).at(0).name, "Ann");
}

TEST_F(BoardServiceTest, ClientUploadsAndListsTheAnswer)
{
    HttpLeaderboardSettings settings;
    settings.baseAddress = BaseAddress();
    settings.writeCode = kCode;
    settings.connectTimeoutMs = 1000;
    settings.totalTimeoutMs = 2000;
    HttpLeaderboardClient client(settings);

    // The client adapts names before sending: a space becomes a plus, and the slash and bar are
    // dropped, so this one is listed as Zoë+K. The short text has to arrive unchanged, with its
    // space, quote, question mark and hash.
    client.Upload("Zoë K/|", 12, 0, "Côte D'ivoire?#");
    client.Upload("D-FOX RIDER", 30, 0, "Congo, The Democratic Republic of The");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Uploads move on through Poll, so the loop keeps calling it until none is pending. The
    // deadline turns a stuck upload into a failed check instead of an endless wait.
    while (client.PendingUploads() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }

    const std::vector<BoardEntry> board = client.ListBoard();
    ASSERT_EQ(board.size(), 2u) << client.BoardText();
    EXPECT_EQ(board[0].name, "D-FOX+RIDER");
    EXPECT_EQ(board[0].score, 30);
    EXPECT_EQ(board[0].shortText, "Congo, The Democratic Republic of The");
    EXPECT_EQ(board[1].name, "Zoë+K");
    EXPECT_EQ(board[1].shortText, "Côte D'ivoire?#");
    EXPECT_FALSE(log_.Contains(kCode));
}

TEST(BoardServiceOptions, NeedsAWriteCode)
{
    std::string error;
    const char* bare[] = {"zorvane-board", "--port", "0"};
    EXPECT_FALSE(BoardServiceOptions::Parse(3, bare, nullptr, error));
    EXPECT_NE(error.find(BoardServiceOptions::kWriteCodeVariable), std::string::npos) << error;
    // An empty variable counts the same as an unset one.
    EXPECT_FALSE(BoardServiceOptions::Parse(3, bare, "", error));

    // The environment supplies the code when the line has none, and the other fields show their
    // defaults.
    const auto fromEnvironment = BoardServiceOptions::Parse(3, bare, "env-code", error);
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(fromEnvironment->writeCode, "env-code");
    EXPECT_EQ(fromEnvironment->bindAddress, "127.0.0.1");
    EXPECT_EQ(fromEnvironment->dataFile, "board.db");
    EXPECT_EQ(fromEnvironment->port, 0);

    const char* full[] = {"zorvane-board", "--write-code", "cli", "--data", "x.db", "--bind", "::1", "--port", "81"};
    // Both sources give a code here, and the one on the command line wins.
    const auto fromLine = BoardServiceOptions::Parse(9, full, "env-code", error);
    ASSERT_TRUE(fromLine);
    EXPECT_EQ(fromLine->writeCode, "cli");
    EXPECT_EQ(fromLine->dataFile, "x.db");
    EXPECT_EQ(fromLine->bindAddress, "::1");
    EXPECT_EQ(fromLine->port, 81);

    // One port above 65535, one below zero, and one that starts with a digit but is not a number
    // throughout.
    for (const char* port : {"70000", "-1", "8o"}) {
        const char* bad[] = {"zorvane-board", "--port", port};
        EXPECT_FALSE(BoardServiceOptions::Parse(3, bad, "c", error)) << port;
    }
    const char* stores[] = {"zorvane-board", "--store", "redis://127.0.0.1:6379/2", "--rate-limit", "0.5",
                            "--trust-proxy", "127.0.0.1"};
    const auto withStore = BoardServiceOptions::Parse(7, stores, "c", error);
    ASSERT_TRUE(withStore) << error;
    EXPECT_EQ(withStore->StoreLocation(), "redis://127.0.0.1:6379/2");
    EXPECT_EQ(withStore->limits.ratePerSecond, 0.5);
    EXPECT_EQ(withStore->limits.trustedProxy, "127.0.0.1");
    // A plain data file is turned into a store location by putting sqlite: in front of it.
    EXPECT_EQ(fromLine->StoreLocation(), "sqlite:x.db") << "--data keeps working";
    // Both options name the store, so giving them together is refused and neither is preferred.
    const char* both[] = {"zorvane-board", "--store", "sqlite:a.db", "--data", "b.db"};
    EXPECT_FALSE(BoardServiceOptions::Parse(5, both, "c", error));
    const char* help[] = {"zorvane-board", "--help"};
    const auto helpOnly = BoardServiceOptions::Parse(2, help, nullptr, error);
    ASSERT_TRUE(helpOnly) << "--help needs no write code";
    EXPECT_TRUE(helpOnly->help);
    const char* badRate[] = {"zorvane-board", "--rate-limit", "-1"};
    EXPECT_FALSE(BoardServiceOptions::Parse(3, badRate, "c", error));

    const char* unknown[] = {"zorvane-board", "--verbose", "1"};
    EXPECT_FALSE(BoardServiceOptions::Parse(3, unknown, "c", error));
    // An option that needs a value is refused when it comes last on the line.
    const char* dangling[] = {"zorvane-board", "--data"};
    EXPECT_FALSE(BoardServiceOptions::Parse(2, dangling, "c", error));
}

} // namespace
} // namespace zv
