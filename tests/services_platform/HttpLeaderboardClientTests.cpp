/*
 * Runs the leaderboard client against a small HTTP server in the same process and checks the
 * requests it sends, the board it keeps and the lines it logs. An upload travels in the background
 * while the test goes on; its answer becomes the board only when Poll, or an engine frame, takes
 * it up. The server's handler reads flags that the test sets, so a test can hold a request open,
 * change the reply or release it. The last test covers a fake client behind the same interface.
 */
#include "LoopbackPeer.h"

#include "doubles/FakeLeaderboardClient.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/leaderboard/HttpLeaderboardClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace zv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWriteCode = "sekrit-code-42";
// The lower score comes first, so the raw text and the sorted list can be told apart.
constexpr const char* kGoodBoard = "low|2|0|Chad|2026-01-01 00:00:00\nhigh|9|0|Peru|2026-01-02 00:00:00\n";

HttpLeaderboardSettings SettingsFor(std::string baseAddress)
{
    HttpLeaderboardSettings settings;
    settings.baseAddress = std::move(baseAddress);
    settings.writeCode = kWriteCode;
    // One second is well under the three seconds for which the peer holds a request, so an upload
    // that stays held runs into the timeout.
    settings.connectTimeoutMs = 1000;
    settings.totalTimeoutMs = 1000;
    return settings;
}

void WaitForAnswers(HttpLeaderboardClient& client)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client.PendingUploads() > 0 && std::chrono::steady_clock::now() < deadline) {
        // An answer lands only in Poll, so the loop has to call it and not just sleep. The ASSERT
        // at the end leaves only this function; the calling test carries on.
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(client.PendingUploads(), 0u) << "the client never finished its uploads";
}

bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return flag;
}

// Good and Down have no case of their own in Answer and fall to the default reply; for Down the
// test removes the peer itself.
enum class PeerMode { Good, Status500, Slow, Huge, HugeChunked, NotText, RedirectToFile, Down };

// A peer whose behaviour the test switches between uploads; it records the targets it was asked for.
class LeaderboardClientTest : public testing::Test {
protected:
    LeaderboardClientTest()
        : logScope_(log_), peer_(std::make_unique<test::LoopbackPeer>(
                               [this](const httplib::Request& request, httplib::Response& response) {
                                   Answer(request, response);
                               }))
    {
    }
    // Frees a held handler at once, before the members are destroyed; otherwise tearing down the
    // peer could have to wait for the rest of the hold.
    ~LeaderboardClientTest() override { release_ = true; }

    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        {
            const std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
        }
        entered_ = true;
        if (hold_ || mode_ == PeerMode::Slow) {
            // Up to 3000 waits of 1 ms, about three seconds, unless release_ is set. Once set it
            // stays set, so later requests pass straight through.
            for (int i = 0; i < 3000 && !release_; ++i) {
                std::this_thread::sleep_for(1ms);
            }
        }
        switch (mode_.load()) {
        case PeerMode::Status500:
            response.status = 500;
            response.set_content("oops", "text/plain");
            break;
        case PeerMode::Huge:
            response.set_content(std::string(std::size_t{5} << 20, 'a'), "text/plain");
            break;
        case PeerMode::HugeChunked:
            // Sends 5 MiB as 80 chunks of 64 KiB with no total length announced, so the client has
            // to count as it reads: its limit of 1048576 bytes is reached after 16 chunks. The
            // result of the write is returned, so a failed one ends the sending.
            response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                const std::string chunk(64 * 1024, 'b');
                if (offset >= (std::size_t{5} << 20)) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
            break;
        case PeerMode::NotText:
            response.set_content(std::string("x|1|0|\x00\xff\xfe garbage", 17), "application/octet-stream");
            break;
        case PeerMode::RedirectToFile:
            // Sent as status 302. The client is expected to report that status as a failure and
            // not to follow the redirect.
            response.set_redirect("file:///etc/passwd");
            break;
        default:
            response.set_content(answer_, "text/plain");
            break;
        }
    }

    std::vector<std::string> Targets()
    {
        const std::lock_guard lock(mutex_);
        return targets_;
    }
    int ErrorLines() const
    {
        int count = 0;
        for (const auto& line : log_.Lines()) {
            count += line.level == LogLevel::Error ? 1 : 0;
        }
        return count;
    }
    void ExpectCodeNeverLogged() const
    {
        for (const auto& line : log_.Lines()) {
            EXPECT_EQ(line.text.find(kWriteCode), std::string::npos) << line.text;
        }
    }

    CapturingLogSink log_;
    ScopedLogSink logScope_;
    std::atomic<PeerMode> mode_{PeerMode::Good};
    std::atomic<bool> hold_{false};
    std::atomic<bool> entered_{false};
    std::atomic<bool> release_{false};
    std::string answer_ = kGoodBoard;
    std::mutex mutex_;
    std::vector<std::string> targets_;
    // Declared last, so the handler's state is ready before the server can call it and is
    // destroyed after the server.
    std::unique_ptr<test::LoopbackPeer> peer_;
};

TEST_F(LeaderboardClientTest, AnswerBecomesTheBoardAndLogsHideTheCode)
{
    HttpLeaderboardClient client(SettingsFor(peer_->BaseAddress()));
    EXPECT_TRUE(client.BoardText().empty());
    EXPECT_TRUE(client.ListBoard().empty());

    client.Upload("Ann Lee/|", 9, 0, "Chad?#");
    EXPECT_TRUE(client.BoardText().empty()) << "the answer may only land in Poll";
    WaitForAnswers(client);

    // The slash and bar in the name are dropped and its space becomes a plus, while the question
    // mark and hash in the text are percent-encoded. Comparing the whole list also shows that
    // exactly one request was sent.
    EXPECT_EQ(Targets(), std::vector<std::string>{std::string("/") + kWriteCode + "/add-pipe/Ann+Lee/9/0/Chad%3F%23"});
    EXPECT_EQ(client.BoardText(), kGoodBoard);
    const std::vector<BoardEntry> board = client.ListBoard();
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "high");
    EXPECT_EQ(board[1].name, "low");
    EXPECT_EQ(ErrorLines(), 0);
    EXPECT_TRUE(log_.Contains("/***/add-pipe/Ann+Lee/9/0/"));
    ExpectCodeNeverLogged();
}

struct FailureCase {
    const char* label;
    PeerMode mode;
    const char* reason;
};

class LeaderboardClientFailure : public LeaderboardClientTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LeaderboardClientFailure, KeepsThePreviousBoardAndLogsOneError)
{
    HttpLeaderboardClient client(SettingsFor(peer_->BaseAddress()));
    // A good upload comes first: without a board in place, keeping the previous one could not be
    // shown.
    client.Upload("Ann", 9, 0, "Chad");
    WaitForAnswers(client);
    ASSERT_EQ(client.BoardText(), kGoodBoard);

    mode_ = GetParam().mode;
    if (GetParam().mode == PeerMode::Down) {
        peer_.reset();
    }
    // The slow peer sends this after its hold. It reads as valid board text, so accepting it late
    // would show in BoardText.
    answer_ = "not|to|be|kept";
    client.Upload("Ann", 10, 0, "Chad");
    WaitForAnswers(client);

    EXPECT_EQ(client.BoardText(), kGoodBoard);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(log_.Contains("/***/add-pipe/Ann/10/0/Chad"));
    EXPECT_TRUE(log_.Contains(GetParam().reason)) << log_.Lines().back().text;
    ExpectCodeNeverLogged();
}

// The reasons are parts of the logged line; "onnect" matches with either a capital or a small c.
INSTANTIATE_TEST_SUITE_P(Peers, LeaderboardClientFailure,
                         testing::Values(FailureCase{"status_500", PeerMode::Status500, "HTTP status 500"},
                                         FailureCase{"slow", PeerMode::Slow, "timed out"},
                                         FailureCase{"huge", PeerMode::Huge, "longer than 1048576 bytes"},
                                         FailureCase{"huge_chunked", PeerMode::HugeChunked, "longer than 1048576 bytes"},
                                         FailureCase{"not_text", PeerMode::NotText, "not board text"},
                                         FailureCase{"redirect", PeerMode::RedirectToFile, "HTTP status 302"},
                                         FailureCase{"down", PeerMode::Down, "onnect"}),
                         [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.label); });

TEST_F(LeaderboardClientTest, RefusesOtherProtocols)
{
    for (const char* base : {"ftp://127.0.0.1:9/", "file:///tmp/", "gopher://127.0.0.1:9/"}) {
        HttpLeaderboardClient client(SettingsFor(base));
        client.Upload("Ann", 1, 0, "Chad");
        WaitForAnswers(client);
        EXPECT_TRUE(client.BoardText().empty()) << base;
    }
    EXPECT_EQ(ErrorLines(), 3);
    ExpectCodeNeverLogged();
}

TEST_F(LeaderboardClientTest, UploadsWaitInOrderAndTheOldestOverflowIsDropped)
{
    HttpLeaderboardSettings settings = SettingsFor(peer_->BaseAddress());
    settings.maxWaitingUploads = 2;
    HttpLeaderboardClient client(settings);
    hold_ = true;
    client.Upload("first", 1, 0, "");
    // The first upload must be under way before the rest are queued; still waiting, it would take
    // up a place and be the oldest. Now second and third fill the two places, and fourth pushes
    // out second.
    ASSERT_TRUE(WaitFor(entered_));
    client.Upload("second", 2, 0, "");
    client.Upload("third", 3, 0, "");
    client.Upload("fourth", 4, 0, "");
    release_ = true;
    WaitForAnswers(client);

    const std::vector<std::string> targets = Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_NE(targets[0].find("/first/"), std::string::npos);
    EXPECT_NE(targets[1].find("/third/"), std::string::npos);
    EXPECT_NE(targets[2].find("/fourth/"), std::string::npos);
    EXPECT_TRUE(log_.Contains("dropped the oldest"));
    EXPECT_EQ(client.BoardText(), kGoodBoard);
}

TEST_F(LeaderboardClientTest, DestroyingWhileARequestRunsStopsItAtOnce)
{
    HttpLeaderboardSettings settings = SettingsFor(peer_->BaseAddress());
    settings.totalTimeoutMs = 30000;
    auto client = std::make_unique<HttpLeaderboardClient>(settings);
    hold_ = true;
    client->Upload("Ann", 1, 0, "Chad");
    ASSERT_TRUE(WaitFor(entered_));

    const auto before = std::chrono::steady_clock::now();
    client.reset();
    // Far below the 30 s timeout and the peer's 3 s hold: the worker was not left to run out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST_F(LeaderboardClientTest, SceneUnloadEmptiesTheBoardAndDropsOlderAnswers)
{
    HttpLeaderboardClient client(SettingsFor(peer_->BaseAddress()));
    client.Upload("Ann", 1, 0, "Chad");
    WaitForAnswers(client);
    ASSERT_FALSE(client.BoardText().empty());

    hold_ = true;
    client.Upload("Ann", 2, 0, "Chad");
    ASSERT_TRUE(WaitFor(entered_));
    // The upload above was made before the unload. WaitForAnswers still polls until it is no
    // longer pending, but its answer belongs to the scene that is gone and must not refill the
    // board.
    client.SceneUnloaded();
    EXPECT_TRUE(client.BoardText().empty());
    release_ = true;
    WaitForAnswers(client);
    EXPECT_TRUE(client.BoardText().empty());
}

TEST_F(LeaderboardClientTest, MissingSettingsSendNothing)
{
    HttpLeaderboardSettings settings = SettingsFor(peer_->BaseAddress());
    settings.writeCode.clear();
    HttpLeaderboardClient client(settings);
    client.Upload("Ann", 1, 0, "Chad");
    EXPECT_EQ(client.PendingUploads(), 0u);
    EXPECT_TRUE(log_.Contains("writeCode"));
    // Gives a request sent by mistake time to reach the peer before the list is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Targets().empty());
}

TEST_F(LeaderboardClientTest, EngineTakesAnswersAtTheStartOfAFrame)
{
    Engine engine;
    engine.AddSystem(std::make_unique<HttpLeaderboardClient>(SettingsFor(peer_->BaseAddress())));
    LeaderboardClient* const client = engine.FindSystem<LeaderboardClient>();
    ASSERT_NE(client, nullptr);
    client->Upload("Ann", 1, 0, "Chad");
    // The test does not call Poll: the frame has to take the answer. The limit of 2000 frames with
    // 2 ms sleeps allows at least four seconds.
    for (int frame = 0; frame < 2000 && client->BoardText().empty(); ++frame) {
        engine.RunFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(client->BoardText(), kGoodBoard);
}

TEST(FakeLeaderboardClient, RecordsUploadsAndServesItsBoard)
{
    Engine engine;
    // fake and client are one object seen through two types: the first scripts it, the second is
    // the interface that callers look up in the engine.
    auto& fake = engine.AddSystem(std::make_unique<FakeLeaderboardClient>());
    LeaderboardClient& client = *engine.FindSystem<LeaderboardClient>();

    client.Upload("Ann", 3, 0, "Chad");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(client.ListBoard().empty()) << "no answer set: the upload goes unanswered";

    fake.SetAnswer("a|1\nb|5\n");
    client.Upload("Bob", 5, 1, "Peru");
    EXPECT_TRUE(client.BoardText().empty());
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_EQ(client.ListBoard().size(), 2u);
    EXPECT_EQ(client.ListBoard()[0].name, "b");

    ASSERT_EQ(fake.Uploads().size(), 2u);
    EXPECT_EQ(fake.Uploads()[1].name, "Bob");
    EXPECT_EQ(fake.Uploads()[1].score, 5);
    EXPECT_EQ(fake.Uploads()[1].seconds, 1);
    EXPECT_EQ(fake.Uploads()[1].shortText, "Peru");

    fake.SceneUnloaded();
    EXPECT_TRUE(client.BoardText().empty());
    // SetBoardText takes effect at once, with no upload or frame in between.
    fake.SetBoardText("c|2");
    EXPECT_EQ(client.ListBoard().size(), 1u);
}

} // namespace
} // namespace zv
