#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace zv::harness {

// How a loopback load of game uploads runs: `clients` keep-alive connections, each sending its
// next upload as soon as the last one is answered (or `pause` after it).
struct LoadPlan {
    int port = -1;
    std::string writeCode;
    int clients = 200;
    std::chrono::milliseconds duration{5000};
    // 0: as many as fit in `duration`.
    std::size_t uploadsPerClient = 0;
    std::string namePrefix = "p";
    // Each client cycles through this many names of its own with ever higher scores, so that
    // every upload changes the board.
    int namesPerClient = 20;
    // Clients are spread over 127.0.0.2 and up, so each counts as its own address.
    int sourceAddresses = 200;
    std::chrono::milliseconds requestTimeout{5000};
    // Between an answer and the client's next upload.
    std::chrono::milliseconds pause{0};
};

struct LoadResult {
    std::size_t answered = 0;
    // Answers other than 200, broken connections and timeouts.
    std::size_t errors = 0;
    double seconds = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    // The best score answered with 200 for each name.
    std::map<std::string, int> acknowledged;

    double UploadsPerSecond() const { return seconds > 0 ? static_cast<double>(answered) / seconds : 0; }
};

class LoadGenerator {
public:
    // Runs until the plan is done or `stop` turns true; uploads in flight then are waited for.
    static LoadResult Run(const LoadPlan& plan, const std::atomic<bool>* stop = nullptr);
};

} // namespace zv::harness
