/*
 * Runs redis-server on a loopback port and tells when it is ready by sending it PING. The
 * constructor picks a port and calls Start, which launches the process and asks until it gets an
 * answer, sees the process end or runs out of time. Port, folder and cores stay in the object, so
 * a Start after Kill brings up a server on the same data.
 */
#include "boardservice/harness/LocalRedis.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace zv::harness {

namespace {

// The caller closes the socket it gets; -1 means that nothing accepted the connection.
int ConnectLoopback(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

// "+PONG" only once the append-only file is loaded; "-LOADING" before.
bool AnswersPing(int port)
{
    const int socket = ConnectLoopback(port);
    if (socket < 0) {
        return false;
    }
    constexpr char ping[] = "PING\r\n";
    char answer[64] = {};
    pollfd ready{socket, POLLIN, 0};
    // sizeof ping - 1 sends 6 bytes, without the terminating zero. Reading at most 63 bytes into
    // the zeroed 64 keeps the answer a terminated string.
    const bool pong = write(socket, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1) &&
                      poll(&ready, 1, 1000) > 0 && read(socket, answer, sizeof answer - 1) > 0 &&
                      std::string(answer).rfind("+PONG", 0) == 0;
    close(socket);
    return pong;
}

} // namespace

bool LocalRedis::Installed()
{
    const char* const path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (access((std::filesystem::path(folder) / "redis-server").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

LocalRedis::LocalRedis(std::string folder, std::string cpus)
    : folder_(std::move(folder)), cpus_(std::move(cpus))
{
    // A port found free can be taken by another test's server before this one binds it; then the
    // server ends at once, and another port is tried.
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        port_ = FreeLoopbackPort();
        if (Start()) {
            return;
        }
        // Start also gives up on a server that runs but has not answered in ten seconds; that one
        // must end before the next try. If it has already exited, this sends nothing.
        Kill();
    }
}

bool LocalRedis::Start()
{
    // Call Kill before starting again: the new process is launched before the assignment destroys
    // the old one, which would still hold the port.
    process_ = std::make_unique<LocalProcess>(
        "redis-server",
        std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", folder_,
                                 "--appendonly", "yes", "--appendfsync", "always", "--save", "", "--daemonize", "no",
                                 "--logfile", folder_ + "/redis.log"},
        cpus_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (AnswersPing(port_)) {
            return true;
        }
        // Ends the wait at once when the server is gone, for instance because its port was taken,
        // instead of using up the ten seconds.
        if (process_->HasExited()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void LocalRedis::Kill()
{
    if (process_) {
        process_->Stop(SIGKILL);
    }
}

std::string LocalRedis::Location(int database) const
{
    return "redis://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(database);
}

bool WaitForLoopbackPort(int port, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Retries every 20 ms, as a refused connection returns at once; a timeout of 0 makes no
    // attempt.
    while (std::chrono::steady_clock::now() < deadline) {
        const int socket = ConnectLoopback(port);
        if (socket >= 0) {
            close(socket);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace zv::harness
