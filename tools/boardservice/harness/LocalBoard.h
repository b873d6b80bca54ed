#pragma once

#include "boardservice/harness/LocalProcess.h"

#include <string>
#include <vector>

namespace zv::harness {

// zorvane-board on a free loopback port; `arguments` give at least the store and the write code.
class LocalBoard {
public:
    LocalBoard(const std::string& program, std::vector<std::string> arguments, const std::string& cpus = "");

    // -1 when it did not start.
    int Port() const { return port_; }
    LocalProcess& Process() { return process_; }

private:
    LocalProcess process_;
    int port_ = -1;
};

} // namespace zv::harness
