/*
 * Runs the board service: parses the options, opens the store, binds the server and serves until
 * SIGINT or SIGTERM. A second thread waits for those signals and stops the server, so stopping
 * runs as ordinary code and not inside a signal handler. The exit status is 2 for bad options or a
 * store that does not open, 1 when binding or serving fails, and 0 otherwise.
 */
#include "boardservice/BoardServer.h"
#include "boardservice/BoardServiceOptions.h"
#include "boardservice/BoardStore.h"
#include "boardservice/SqliteBoardStore.h"
#include "platform/core/Log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace {

std::unique_ptr<zv::BoardStore> OpenStore(const zv::BoardServiceOptions& options, std::string& error)
{
    const std::string location = options.StoreLocation();
    if (!options.legacy) {
        return zv::BoardStore::Open(location, error);
    }
    if (location.rfind("sqlite:", 0) != 0) {
        error = "--legacy works only with an SQLite store";
        return nullptr;
    }
    // Drops the 7 characters of "sqlite:", so "sqlite:/tmp/a.db" opens "/tmp/a.db".
    return zv::SqliteBoardStore::Open(location.substr(7), zv::SqliteBoardStore::Mode::Legacy, error);
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options =
        zv::BoardServiceOptions::Parse(argc, argv, std::getenv(zv::BoardServiceOptions::kWriteCodeVariable), error);
    if (!options) {
        std::fprintf(stderr, "zorvane-board: %s\n%s", error.c_str(), zv::BoardServiceOptions::kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(zv::BoardServiceOptions::kUsage, stdout);
        return 0;
    }

    // Blocked here so every thread inherits the mask and only the waiter below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const std::unique_ptr<zv::BoardStore> store = OpenStore(*options, error);
    if (!store) {
        std::fprintf(stderr, "zorvane-board: %s\n", error.c_str());
        return 2;
    }
    // The server works on the store by reference; declared after it, it is destroyed first.
    zv::BoardServer server(*store, options->writeCode, options->limits);
    const int port = server.Bind(options->bindAddress, options->port);
    if (port < 0) {
        std::fprintf(stderr, "zorvane-board: cannot listen on %s port %d\n", options->bindAddress.c_str(),
                     options->port);
        return 1;
    }
    // LocalBoard reads this line and parses the port behind the address, so its wording must match
    // there. The flush is needed because output to a pipe is otherwise held in a buffer.
    std::printf("listening on %s:%d\n", options->bindAddress.c_str(), port);
    std::fflush(stdout);

    std::thread stopWaiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Serve();
    // Wakes the waiter when serving ended for another reason; harmless when a signal already did.
    pthread_kill(stopWaiter.native_handle(), SIGTERM);
    // The waiter uses server by reference, so it must end before main returns; a thread still
    // joinable when destroyed would also terminate the program.
    stopWaiter.join();
    if (!served) {
        std::fprintf(stderr, "zorvane-board: stopped serving on %s:%d\n", options->bindAddress.c_str(), port);
        return 1;
    }
    zv::Log::Info("board: stopped");
    return 0;
}
