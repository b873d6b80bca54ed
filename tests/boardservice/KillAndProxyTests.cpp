/*
 * Runs the board service as separate processes, loads them with uploads and checks that what was
 * acknowledged is on the board afterwards. LoadGenerator::Run follows the plan from SmallLoad and
 * returns the acknowledged scores, ListedScores reads the board back, and ExpectNoneLost compares
 * the two. The kill tests run the load on a second thread, kill the service or Redis in the middle
 * of it and start it again before comparing. The proxy test puts two services that share one Redis
 * behind nginx and expects both to list the same uploads.
 */
#include "boardservice/harness/LoadGenerator.h"
#include "boardservice/harness/LocalBoard.h"
#include "boardservice/harness/LocalProxy.h"
#include "boardservice/harness/LocalRedis.h"
#include "boardservice/harness/TempFolder.h"
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <future>
#include <map>
#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;
using harness::LoadGenerator;
using harness::LoadPlan;
using harness::LoadResult;
using harness::LocalBoard;

constexpr const char* kCode = "kill-code";

// The caller's store arguments come first and these four follow. The rate limit is off because the
// whole load comes from this one machine.
std::vector<std::string> BoardArguments(std::vector<std::string> store)
{
    store.insert(store.end(), {"--write-code", kCode, "--rate-limit", "0"});
    return store;
}

// Twenty clients with ten names each make up to 200 names. They must all fit on the listed board,
// since ExpectNoneLost counts a name that is not listed as lost.
LoadPlan SmallLoad(int port, std::string prefix, std::chrono::milliseconds duration)
{
    LoadPlan plan;
    plan.port = port;
    plan.writeCode = kCode;
    plan.clients = 20;
    plan.namesPerClient = 10;
    plan.namePrefix = std::move(prefix);
    plan.duration = duration;
    plan.requestTimeout = 3s;
    return plan;
}

// The board as one more upload through `port` answers it: each name's score.
std::map<std::string, int> ListedScores(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5);
    // Reading is itself an upload, so the board may gain a row "check" with score 0. When the
    // request fails the map stays empty, and ExpectNoneLost then reports every acknowledged name
    // as lost.
    const auto answer = client.Get("/" + std::string(kCode) + "/add-pipe/check/0/0/x");
    std::map<std::string, int> listed;
    if (answer && answer->status == 200) {
        for (const BoardEntry& entry : BoardText::Parse(answer->body)) {
            listed[entry.name] = entry.score;
        }
    }
    return listed;
}

// Every acknowledged upload must be listed with its score or a higher one.
void ExpectNoneLost(const LoadResult& load, const std::map<std::string, int>& listed, const std::string& what)
{
    std::size_t stored = 0;
    for (const auto& [name, score] : load.acknowledged) {
        const auto found = listed.find(name);
        // A higher listed score is no loss: if 40 was acknowledged and 41 was stored just before
        // the kill cut off its answer, the board shows 41.
        stored += found != listed.end() && found->second >= score ? 1 : 0;
    }
    const std::size_t lost = load.acknowledged.size() - stored;
    std::printf("%s: acknowledged %zu, stored %zu, lost %zu (%zu uploads answered, %zu refused or cut off)\n",
                what.c_str(), load.acknowledged.size(), stored, lost, load.answered, load.errors);
    // Without this, a load that got nothing acknowledged would pass with nothing lost.
    EXPECT_GT(load.acknowledged.size(), 0u);
    EXPECT_EQ(lost, 0u);
}

TEST(BoardKill, TheServiceKilledInALoadLosesNoAcknowledgedUpload)
{
    const harness::TempFolder folder("zorvane-board-kill");
    const std::vector<std::string> arguments = BoardArguments({"--store", "sqlite:" + folder.Path() + "/board.db"});
    auto board = std::make_unique<LocalBoard>(ZORVANE_BOARD_BINARY, arguments);
    ASSERT_GT(board->Port(), 0);
    // The plan is made here, before the load thread starts, so that thread does not touch board
    // while it is killed and replaced.
    auto load = std::async(std::launch::async, [plan = SmallLoad(board->Port(), "s", 1500ms)] {
        return LoadGenerator::Run(plan);
    });
    std::this_thread::sleep_for(500ms);
    board->Process().Stop(SIGKILL);
    const LoadResult result = load.get();

    // The same arguments lead to the same database file. The port is read again below because it
    // belongs to the new process.
    board = std::make_unique<LocalBoard>(ZORVANE_BOARD_BINARY, arguments);
    ASSERT_GT(board->Port(), 0);
    ExpectNoneLost(result, ListedScores(board->Port()), "zorvane-board killed with SIGKILL");
}

TEST(BoardKill, RedisKilledInALoadLosesNoAcknowledgedUpload)
{
    if (!harness::LocalRedis::Installed()) {
        GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
    }
    const harness::TempFolder folder("zorvane-board-redis-kill");
    harness::LocalRedis redis(folder.Path());
    const LocalBoard board(ZORVANE_BOARD_BINARY, BoardArguments({"--store", redis.Location()}));
    ASSERT_GT(board.Port(), 0);
    auto load = std::async(std::launch::async, [plan = SmallLoad(board.Port(), "r", 2000ms)] {
        return LoadGenerator::Run(plan);
    });
    // Redis goes down about 500 ms into a 2000 ms load and is started again 300 ms later, so
    // uploads fall before, during and after the outage. The board process stays up and has to
    // reconnect by itself.
    std::this_thread::sleep_for(500ms);
    redis.Kill();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(redis.Start());
    const LoadResult result = load.get();
    EXPECT_GT(result.errors, 0u) << "uploads while Redis was down are refused, not acknowledged";
    ExpectNoneLost(result, ListedScores(board.Port()), "redis-server killed with SIGKILL");
}

TEST(BoardProxy, TwoServicesBehindTheSampleProxyAnswerAsOneBoard)
{
    if (!harness::LocalRedis::Installed() || !harness::LocalProxy::Installed()) {
        GTEST_SKIP() << "redis-server or nginx is not installed (scripts/install-deps installs them)";
    }
    const harness::TempFolder folder("zorvane-board-proxy");
    harness::LocalRedis redis(folder.Path());
    const std::vector<std::string> shared = BoardArguments({"--store", redis.Location(), "--trust-proxy", "127.0.0.1"});
    const LocalBoard first(ZORVANE_BOARD_BINARY, shared);
    const LocalBoard second(ZORVANE_BOARD_BINARY, shared);
    ASSERT_GT(first.Port(), 0);
    ASSERT_GT(second.Port(), 0);
    const harness::LocalProxy proxy(ZORVANE_BOARD_PROXY_SAMPLE, folder.Path() + "/nginx", first.Port(), second.Port());
    ASSERT_GT(proxy.Port(), 0) << proxy.Problem();

    const LoadResult result = LoadGenerator::Run(SmallLoad(proxy.Port(), "x", 1000ms));
    EXPECT_EQ(result.errors, 0u);
    ExpectNoneLost(result, ListedScores(first.Port()), "through nginx, listed by the first service");
    ExpectNoneLost(result, ListedScores(second.Port()), "through nginx, listed by the second service");

    // One name raced on both services at once: the higher score stays, whichever lands last.
    auto racer = [](int port, int from) {
        httplib::Client client("127.0.0.1", port);
        for (int score = from; score <= 200; score += 2) {
            client.Get("/" + std::string(kCode) + "/add-pipe/Racer/" + std::to_string(score) + "/0/x");
        }
    };
    std::thread odd(racer, first.Port(), 1);
    racer(second.Port(), 2);
    odd.join();
    EXPECT_EQ(ListedScores(first.Port()).at("Racer"), 200);
    EXPECT_EQ(ListedScores(proxy.Port()).at("Racer"), 200);
}

} // namespace
} // namespace zv
