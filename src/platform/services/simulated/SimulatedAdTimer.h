#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zv {

// Runs tasks on its own worker thread once their delay has passed, earliest first, ties in the
// order given. Destroying it stops the worker; tasks not yet run are dropped.
class SimulatedAdTimer {
public:
    SimulatedAdTimer();
    ~SimulatedAdTimer();
    SimulatedAdTimer(const SimulatedAdTimer&) = delete;
    SimulatedAdTimer& operator=(const SimulatedAdTimer&) = delete;

    void After(std::chrono::milliseconds delay, std::function<void()> task);
    // Tasks waiting or running.
    std::size_t Pending() const;

private:
    using Clock = std::chrono::steady_clock;

    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace zv
