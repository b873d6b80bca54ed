#pragma once

#include <cstddef>
#include <string>

namespace zv {

struct FeedUpdateSettings {
    // Where the feed is read; empty means no update check can succeed.
    std::string feedAddress;
    // The running build's version, dotted numbers.
    std::string currentVersion;
    int connectTimeoutMs = 3000;
    int totalTimeoutMs = 8000;
    std::size_t maxBodyBytes = std::size_t{64} * 1024;
};

} // namespace zv
