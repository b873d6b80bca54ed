#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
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
        namespace fs = std::filesystem;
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
        for (int number = 161; number < 230; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (fs::exists(socket) || fs::exists(lock)) {
                continue;
            }
            const std::string display = ":" + std::to_string(number);
            std::string args[] = {xvfb, display, "-screen", "0", "2400x2400x24", "-nolisten", "tcp"};
            char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                            args[4].data(), args[5].data(), args[6].data(), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            const int failed = posix_spawn(&pid_, xvfb, &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            if (failed != 0) {
                pid_ = 0;
                return false;
            }
            for (int tries = 0; tries < 100; ++tries) {
                if (fs::exists(socket)) {
                    setenv("DISPLAY", display.c_str(), 1);
                    return true;
                }
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = 0;  // lost the race for this number; try the next
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            Stop();
        }
        return false;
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
    pid_t pid_ = 0;
};

} // namespace zv::test
