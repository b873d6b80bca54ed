/*
 * Runs the built board program as a separate process and judges it by what an operator can
 * observe: its exit status, the lines it prints and its answers over HTTP. Each test starts a
 * LocalProcess, reads lines from it where they matter, and ends with Stop, whose result is the
 * exit status. Status 2 stands for a refused start and 0 for a normal end.
 */
#include "boardservice/harness/LocalProcess.h"
#include "boardservice/harness/TempFolder.h"
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zv {
namespace {

using harness::LocalProcess;

constexpr const char* kNoCode = "ZORVANE_BOARD_WRITE_CODE";

TEST(BoardServiceProcess, RefusesToStartWithoutAWriteCode)
{
    LocalProcess board(ZORVANE_BOARD_BINARY, {"--port", "0", "--data", ":memory:"}, "", {kNoCode});
    EXPECT_EQ(board.Stop(0), 2);
}

TEST(BoardServiceProcess, HelpExitsZero)
{
    LocalProcess board(ZORVANE_BOARD_BINARY, {"--help"}, "", {kNoCode});
    EXPECT_NE(board.NextLine(5000).find("usage: zorvane-board"), std::string::npos);
    EXPECT_EQ(board.Stop(0), 0);
}

// Standard error is read through a shell, as an operator would see it.
TEST(BoardServiceProcess, AStoreThatCannotBeWrittenStopsItWithOneLineAndStatusTwo)
{
    const harness::TempFolder folder("zorvane-board-refuse");
    const std::string corrupt = folder.Path() + "/board.db";
    // The stream is a temporary, so the file is written and closed before the process opens it. A
    // run of x is no SQLite header, so the file cannot be read as a database.
    std::ofstream(corrupt) << std::string(4096, 'x');
    const std::string unreachable = "redis://127.0.0.1:" + std::to_string(harness::FreeLoopbackPort()) + "/0";
    for (const std::string& store : {"sqlite:" + corrupt, unreachable}) {
        LocalProcess board("/bin/sh", {"-c", std::string(ZORVANE_BOARD_BINARY) +
                                                          " --port 0 --write-code c --store '" + store + "' 2>&1"});
        const std::string line = board.NextLine(5000);
        EXPECT_EQ(line.rfind("zorvane-board: ", 0), 0u) << line;
        // The message has to name the store that failed: the bare path for SQLite, the whole
        // address for Redis.
        EXPECT_NE(line.find(store.rfind("sqlite:", 0) == 0 ? corrupt : store), std::string::npos) << line;
        EXPECT_EQ(board.NextLine(1000), "") << "one line";
        EXPECT_EQ(board.Stop(0), 2);
    }
}

TEST(BoardServiceProcess, PrintsItsPortServesAndStopsOnTerm)
{
    // The process id keeps test runs that overlap from sharing a database file.
    const auto data = std::filesystem::temp_directory_path() / ("zorvane-board-proc-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(data);
    LocalProcess board(ZORVANE_BOARD_BINARY, {"--port", "0", "--data", data.string()}, "",
                       {"ZORVANE_BOARD_WRITE_CODE=proc-code"});
    const std::string line = board.NextLine(5000);
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // Port 0 lets the system choose a free port, so the real one is known only from this line.
    const int port = std::stoi(line.substr(prefix.size()));

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    const auto answer = client.Get("/proc-code/add-pipe/Ann+Lee/4/0/Chad");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(BoardText::Parse(answer->body).at(0).name, "Ann+Lee");

    EXPECT_EQ(board.Stop(SIGTERM), 0);
    EXPECT_TRUE(std::filesystem::exists(data));
    std::filesystem::remove(data);
}

} // namespace
} // namespace zv
