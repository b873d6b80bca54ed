#pragma once

#include <cstddef>
#include <string>

namespace zv {

struct HttpLeaderboardSettings {
    // The write code follows it directly, so it normally ends with "/": "https://board.example/".
    std::string baseAddress;
    // A secret: it only ever goes into the request, never into a log line.
    std::string writeCode;
    int connectTimeoutMs = 5000;
    int totalTimeoutMs = 10000;
    // A longer answer is abandoned and the board kept as it was.
    std::size_t maxBodyBytes = std::size_t{1} << 20;
    // Uploads made while one runs wait in order; past this many the oldest waiting one is dropped.
    std::size_t maxWaitingUploads = 8;
};

} // namespace zv
