/*
 * Runs the board service as a child process, kills it while uploads are going on and checks that a
 * restart still lists what it had answered. Board starts the process, learns its port from the
 * first line printed and sends uploads over HTTP. The test collects answered names and scores over
 * several rounds on one data file, then compares them with the board of a last, fresh process.
 */
#include "faults/ChildProcess.h"
#include "faults/TempFolder.h"
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace zv {
namespace {

constexpr const char* kCode = "faults-board-code";

// zorvane-board on a free loopback port over `data`.
class Board {
public:
    // Port 0 lets the system choose a free port, which the service then reports.
    explicit Board(const std::filesystem::path& data)
        : process_(ZORVANE_BOARD_BINARY, {"--port", "0", "--data", data.string(), "--write-code", kCode},
                   ChildProcess::SanitizerEnvironment())
    {
        const std::string line = process_.FirstLine(10000);
        const std::string prefix = "listening on 127.0.0.1:";
        // A line ending in ":4000" gives port 4000. With another line or none the port stays -1,
        // which the test's port assertions catch.
        if (line.rfind(prefix, 0) == 0) {
            port_ = std::stoi(line.substr(prefix.size()));
        }
    }

    int Port() const { return port_; }
    void Kill()
    {
        process_.Kill(SIGKILL);
        // Waits for the process to end, so the next round does not open the data file beside it.
        process_.Wait();
    }

    // The whole board as the answer to one upload says it, or nothing when there was no answer.
    std::optional<std::vector<BoardEntry>> Upload(const std::string& name, int score) const
    {
        httplib::Client client("127.0.0.1", port_);
        // The time limits keep an uploader from hanging on a service that has been killed.
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
        const auto answer = client.Get("/" + std::string(kCode) + "/add-pipe/" + name + "/" + std::to_string(score) +
                                       "/1/Chad");
        if (!answer || answer->status != 200) {
            return std::nullopt;
        }
        return BoardText::Parse(answer->body);
    }

private:
    ChildProcess process_;
    int port_ = -1;
};

// Several rounds: two clients upload side by side and the service is killed the moment one of
// them has its answer, so the other's upload is often in flight. Every answered entry must be on
// the board of the restarted service.
TEST(BoardKilled, EveryAnsweredUploadSurvivesSigkillAndRestart)
{
    const TempFolder folder;
    const auto data = folder.Path() / "board.db";
    const unsigned seed = std::random_device{}();
    // Puts the seed in the failure message, so the draws of a failed run are known.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> answersBeforeKill(1, 12);

    std::map<std::string, int> answered;
    for (int round = 0; round < 4; ++round) {
        Board board(data);
        ASSERT_GT(board.Port(), 0) << "round " << round;
        const int killAfter = answersBeforeKill(random);
        std::atomic<bool> stop{false};
        std::mutex answeredMutex;
        auto uploader = [&](int client) {
            int answers = 0;
            for (int i = 0; !stop; ++i) {
                // Round, client and index make each name unique: round 2, client 1, index 5 gives
                // "r2c1n5" with score 2105.
                const std::string name = "r" + std::to_string(round) + "c" + std::to_string(client) + "n" +
                                         std::to_string(i);
                const int score = round * 1000 + client * 100 + i;
                if (!board.Upload(name, score)) {
                    // Without an answer the entry may or may not have been stored, so nothing is
                    // expected of it.
                    continue;
                }
                const std::lock_guard lock(answeredMutex);
                answered[name] = score;
                // Only client 0 counts answers and kills, so the service is killed once a round,
                // after its own answer has been recorded.
                if (client == 0 && ++answers == killAfter) {
                    board.Kill();
                    stop = true;
                }
            }
        };
        std::thread second(uploader, 1);
        uploader(0);
        // Joined before the board, the flag and the mutex that the thread refers to are destroyed.
        second.join();
    }

    const Board restarted(data);
    ASSERT_GT(restarted.Port(), 0);
    // This upload serves to fetch the board, since the listing comes as the answer to an upload.
    const auto board = restarted.Upload("check", 0);
    ASSERT_TRUE(board);
    std::map<std::string, int> listed;
    for (const BoardEntry& entry : *board) {
        listed[entry.name] = entry.score;
    }
    // Client 0 has at least one answer in each of the four rounds; this keeps the loop below from
    // passing with nothing to compare.
    ASSERT_GE(answered.size(), 4u);
    for (const auto& [name, score] : answered) {
        // Checked before the score, because listed[name] would insert a missing name with score 0.
        EXPECT_EQ(listed.count(name), 1u) << name << " was answered but is not on the board";
        EXPECT_EQ(listed[name], score) << name;
    }
}

} // namespace
} // namespace zv
