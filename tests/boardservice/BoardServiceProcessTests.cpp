#include "platform/services/BoardText.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zv {
namespace {

// The built zorvane-board as a child process, its standard output read through a pipe.
class BoardProcess {
public:
    BoardProcess(std::vector<std::string> arguments, std::vector<std::string> environment)
    {
        int pipeEnds[2] = {-1, -1};
        if (pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<char*> argv{program_.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, ZORVANE_BOARD_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }
    ~BoardProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
    }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    std::string FirstLine()
    {
        std::string line;
        char c = 0;
        pollfd ready{output_, POLLIN, 0};
        while (poll(&ready, 1, 5000) > 0 && read(output_, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }
    // The exit status, or -1 when it did not end normally.
    int Stop(int signal)
    {
        if (signal != 0) {
            kill(pid_, signal);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string program_ = ZORVANE_BOARD_BINARY;
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(BoardServiceProcess, RefusesToStartWithoutAWriteCode)
{
    BoardProcess board({"--port", "0", "--data", ":memory:"}, {});
    EXPECT_EQ(board.Stop(0), 2);
}

TEST(BoardServiceProcess, PrintsItsPortServesAndStopsOnTerm)
{
    const auto data = std::filesystem::temp_directory_path() / ("zorvane-board-proc-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(data);
    BoardProcess board({"--port", "0", "--data", data.string()}, {"ZORVANE_BOARD_WRITE_CODE=proc-code"});
    const std::string line = board.FirstLine();
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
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
