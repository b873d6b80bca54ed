#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace zv {

// What the board's HTTP face allows a client before it is refused or dropped.
struct ServerLimits {
    // From a request's first byte to the end of its head.
    std::chrono::milliseconds headDeadline{5000};
    // From an answer sent to the next request's first byte.
    std::chrono::milliseconds idleDeadline{15000};
    // For a client to take in its answer.
    std::chrono::milliseconds writeDeadline{10000};
    std::size_t maxHeadBytes = 8192;
    std::size_t maxConnections = 8192;
    // Requests per second each client address may make, with bursts up to `rateBurst`; 0 for no limit.
    double ratePerSecond = 50;
    double rateBurst = 100;
    // Refused requests logged per second at most; the rest are counted in the next line.
    double refusalLogsPerSecond = 5;
    // A reverse proxy's address: requests from it are counted against the client address it names
    // in X-Real-IP. Empty: every peer is a client.
    std::string trustedProxy;
};

} // namespace zv
