#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zv::test {

// ZORVANE_GLES=1 runs a GL test through an OpenGL ES 3.0 context, as on a phone; CTest registers
// every GL test a second time that way.
inline bool GlesRequested()
{
    const char* value = std::getenv("ZORVANE_GLES");
    return value != nullptr && std::string(value) == "1";
}

// Our own X server on a free display, so tests never draw on a developer's screen; without Xvfb
// an existing display serves.
class DisplayServer {
public:
    bool Start()
    {
        const char* xvfb = nullptr;
        for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
            if (access(candidate, X_OK) == 0) {
                xvfb = candidate;
                break;
            }
        }
        if (xvfb == nullptr) {
            return std::getenv("DISPLAY") != nullptr;
        }
        // Xvfb picks a free display itself and writes its number once it accepts clients, so two
        // suites starting at once can never take, or wait on, the same number.
        int ready[2];
        if (pipe(ready) != 0) {
            return false;
        }
        std::string args[] = {xvfb, "-displayfd", "3", "-screen", "0", "2400x2400x24", "-nolisten", "tcp"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The read end first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        const int failed = posix_spawn(&pid_, xvfb, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (failed != 0) {
            pid_ = 0;
            close(ready[0]);
            return false;
        }
        const std::string number = ReadLine(ready[0], std::chrono::seconds(10));
        close(ready[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

    ~DisplayServer() { Stop(); }

private:
    // The digits written to `fd` before its newline; empty when none came within `limit`.
    static std::string ReadLine(int fd, std::chrono::seconds limit)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return line;
            }
            if (c >= '0' && c <= '9') {
                line.push_back(c);
            }
        }
        return {};
    }

    pid_t pid_ = 0;
};

} // namespace zv::test
