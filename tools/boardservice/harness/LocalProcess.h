#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace zv::harness {

// A program run as a child of this process, its standard output read through a pipe, killed
// with SIGKILL when it goes. `cpus` ("0,1") pins it to those cores; empty leaves it free. It has
// this process's environment, changed by `environment`: "NAME=VALUE" sets a variable, "NAME"
// takes it away.
class LocalProcess {
public:
    LocalProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& cpus = "",
                 const std::vector<std::string>& environment = {});
    ~LocalProcess();
    LocalProcess(const LocalProcess&) = delete;
    LocalProcess& operator=(const LocalProcess&) = delete;

    // The next line it prints, or empty when none comes within `timeoutMs`.
    std::string NextLine(int timeoutMs);
    // Sends `signal` (none when 0) and waits: the exit status, or -1 when it did not exit normally.
    int Stop(int signal);
    bool Running() const { return pid_ > 0; }
    // True once it has ended by itself (it is then no longer Running), as a server does that cannot
    // take its port; false while it runs.
    bool HasExited();
    // A field of /proc/PID/status in kB, e.g. "VmHWM" or "VmRSS"; -1 when it cannot be read.
    long MemoryKb(const std::string& field) const;

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
};

// Pins the calling process to the cores in `cpus`, e.g. "0,1".
void PinToCpus(const std::string& cpus);

// A port that was free on 127.0.0.1 a moment ago, for servers that cannot pick their own.
int FreeLoopbackPort();

} // namespace zv::harness
