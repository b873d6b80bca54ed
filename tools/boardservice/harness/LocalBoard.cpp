/*
 * Starts the board program with port 0, so that the system picks a free one, and takes the real
 * number from the first line it prints; the constructor waits up to ten seconds for it.
 */
#include "boardservice/harness/LocalBoard.h"

#include <cstdlib>

namespace zv::harness {

namespace {

std::vector<std::string> WithFreePort(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--port", "0"});
    return arguments;
}

} // namespace

LocalBoard::LocalBoard(const std::string& program, std::vector<std::string> arguments, const std::string& cpus)
    : process_(program, WithFreePort(std::move(arguments)), cpus)
{
    const std::string line = process_.NextLine(10000);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) {
        port_ = std::atoi(line.c_str() + prefix.size());
    }
}

} // namespace zv::harness
