#pragma once

#include "boardservice/harness/LocalProcess.h"

#include <memory>
#include <string>

namespace zv::harness {

// redis-server on a loopback port with a folder of its own, keeping an append-only file that is
// on disk before each write is answered. Kill and Start again keep the port and the folder.
class LocalRedis {
public:
    // Whether redis-server is on the PATH.
    static bool Installed();

    LocalRedis(std::string folder, std::string cpus = "");
    // True once it answers.
    bool Start();
    void Kill();
    int Port() const { return port_; }
    std::string Location(int database = 0) const;

private:
    const std::string folder_;
    const std::string cpus_;
    int port_ = -1;   // kept by Kill and Start
    std::unique_ptr<LocalProcess> process_;
};

// True when anything accepts a connection on 127.0.0.1:`port` within `timeoutMs`.
bool WaitForLoopbackPort(int port, int timeoutMs);

} // namespace zv::harness
