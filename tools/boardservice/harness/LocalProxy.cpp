/*
 * Runs nginx on a copy of a sample configuration in which three fixed loopback addresses are
 * replaced: one by a free port for nginx itself, two by the ports of the boards. The constructor
 * writes the copy, starts nginx and sets port_ only once a connection is accepted.
 */
#include "boardservice/harness/LocalProxy.h"

#include "boardservice/harness/LocalRedis.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv::harness {

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

bool LocalProxy::Installed()
{
    return access("/usr/sbin/nginx", X_OK) == 0;
}

LocalProxy::LocalProxy(const std::string& sampleConfig, const std::string& folder, int firstBoardPort,
                       int secondBoardPort, const std::string& cpus)
    : folder_(folder)
{
    std::string config = ReadAll(sampleConfig);
    const int port = FreeLoopbackPort();
    ReplaceAll(config, "127.0.0.1:8750", "127.0.0.1:" + std::to_string(port));
    ReplaceAll(config, "127.0.0.1:8751", "127.0.0.1:" + std::to_string(firstBoardPort));
    ReplaceAll(config, "127.0.0.1:8752", "127.0.0.1:" + std::to_string(secondBoardPort));
    // These folders must exist before nginx starts, since its error log is opened in one of them.
    std::filesystem::create_directories(folder_ + "/logs");
    std::filesystem::create_directories(folder_ + "/temp");
    std::ofstream(folder_ + "/nginx.conf") << config;
    process_ = std::make_unique<LocalProcess>(
        "/usr/sbin/nginx",
        std::vector<std::string>{"-p", folder_ + "/", "-c", folder_ + "/nginx.conf", "-e", folder_ + "/logs/error.log"},
        cpus);
    if (WaitForLoopbackPort(port, 10000)) {
        port_ = port;
    }
}

LocalProxy::~LocalProxy()
{
    if (process_) {
        // Stop also waits and clears the process id, so the SIGKILL in LocalProcess's destructor
        // is not sent afterwards.
        process_->Stop(SIGTERM);
    }
}

std::string LocalProxy::Problem() const { return ReadAll(folder_ + "/logs/error.log"); }

} // namespace zv::harness
