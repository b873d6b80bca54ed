#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace zv {

// Logs refused requests, at most a few lines a second, so that a flood of bad requests cannot
// flood the log; the lines it held back are counted in the next one it writes.
class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit RefusalLog(double linesPerSecond);

    void Refused(const std::string& address, int status, const std::string& problem, Clock::time_point now);

private:
    const double linesPerSecond_;
    double allowance_;
    Clock::time_point updated_{};
    std::size_t heldBack_ = 0;
};

} // namespace zv
