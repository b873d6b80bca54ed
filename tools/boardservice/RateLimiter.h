#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

namespace zv {

// A token bucket for each client address. Only the event loop's thread uses it.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // `perSecond` 0 lets everything through.
    RateLimiter(double perSecond, double burst);

    bool Allow(const std::string& address, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };

    void ForgetFullBuckets(Clock::time_point now);

    const double perSecond_;
    const double burst_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

} // namespace zv
