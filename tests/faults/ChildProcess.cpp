/*
 * Starts a program with its standard output tied to a pipe that this side reads, and lets the
 * caller read from it, signal it and reap it. A `pid_` above zero means that a child is still to
 * be reaped; Wait() resets it, and Kill() then does nothing. Output should be read to its end
 * before Wait(), because a child blocked on a full pipe does not exit.
 */
#include "faults/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::filesystem::path& errorFile)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 copy does not carry the close-on-exec flag, so the child keeps descriptor 1 while
    // the pipe's own two ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const std::string errorPath = errorFile.empty() ? std::string("/dev/null") : errorFile.string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);

    std::vector<std::string> argumentText{program};
    argumentText.insert(argumentText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentText) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environmentText = environment;
    std::vector<char*> envp;
    for (std::string& variable : environmentText) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // As long as this process held the write end, ReadAll() would never see the end of the output.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        Kill(SIGKILL);
        Wait();
    }
    if (output_ >= 0) {
        close(output_);
    }
}

std::string ChildProcess::FirstLine(int timeoutMs)
{
    std::string line;
    char c = 0;
    pollfd ready{output_, POLLIN, 0};
    // The time-out starts anew for each character. Reading byte by byte leaves whatever follows
    // the newline in the pipe for ReadAll().
    while (poll(&ready, 1, timeoutMs) > 0 && read(output_, &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    return line;
}

std::string ChildProcess::ReadAll()
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(output_, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        text.append(buffer, static_cast<std::size_t>(got > 0 ? got : 0));
    }
    return text;
}

void ChildProcess::Kill(int signal)
{
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

int ChildProcess::Wait()
{
    int status = 0;
    if (pid_ > 0) {
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // The system may give a reaped pid to another process, so it must not be signalled again.
        pid_ = -1;
    }
    return status;
}

std::vector<std::string> ChildProcess::SanitizerEnvironment()
{
    std::vector<std::string> variables;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            variables.push_back(std::string(name) + "=" + value);
        }
    }
    return variables;
}

} // namespace zv
