#pragma once

#include "boardservice/harness/LocalProcess.h"

#include <memory>
#include <string>

namespace zv::harness {

// nginx with the sample configuration in deploy/, moved onto loopback ports of this run and a
// prefix folder of its own, in front of two board services.
class LocalProxy {
public:
    static bool Installed();

    LocalProxy(const std::string& sampleConfig, const std::string& folder, int firstBoardPort, int secondBoardPort,
               const std::string& cpus = "");
    // Stops nginx as its operator would, so that its master ends its workers too.
    ~LocalProxy();
    LocalProxy(const LocalProxy&) = delete;
    LocalProxy& operator=(const LocalProxy&) = delete;

    // -1 when it did not start.
    int Port() const { return port_; }
    // What went wrong, from nginx's error log, when it did not start.
    std::string Problem() const;

private:
    const std::string folder_;
    int port_ = -1;
    std::unique_ptr<LocalProcess> process_;
};

} // namespace zv::harness
