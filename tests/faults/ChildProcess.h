#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zv {

// A program started as a child with an explicit environment; its standard output comes through a
// pipe, its standard error goes to a file (or nowhere). The destructor kills what is still running.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::filesystem::path& errorFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // The first line of output, waiting at most `timeoutMs` for it; empty when none came.
    std::string FirstLine(int timeoutMs);
    // Everything up to the end of the output.
    std::string ReadAll();
    void Kill(int signal);
    // The wait status (for WIFEXITED and friends); the child is gone afterwards.
    int Wait();

    // This process's sanitizer settings, so a child built the same way reports the same way.
    static std::vector<std::string> SanitizerEnvironment();

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

} // namespace zv
