/*
 * Holds tasks in a multimap keyed by due time, so the worker need only look at the first. After
 * and the destructor change state under mutex_ and then wake Loop, which checks everything anew
 * after each wait.
 */
#include "platform/services/simulated/SimulatedAdTimer.h"

namespace zv {

SimulatedAdTimer::SimulatedAdTimer() : worker_([this] { Loop(); }) {}

SimulatedAdTimer::~SimulatedAdTimer()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a task already running to finish.
    worker_.join();
}

void SimulatedAdTimer::After(std::chrono::milliseconds delay, std::function<void()> task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.emplace(Clock::now() + delay, std::move(task));
    }
    wake_.notify_all();
}

std::size_t SimulatedAdTimer::Pending() const
{
    const std::lock_guard lock(mutex_);
    return tasks_.size() + running_;
}

void SimulatedAdTimer::Loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) {
            return;
        }
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto next = tasks_.begin();
        if (next->first > Clock::now()) {
            wake_.wait_until(lock, next->first);
            continue;
        }
        std::function<void()> task = std::move(next->second);
        tasks_.erase(next);
        ++running_;
        // Runs unlocked so the task may itself call After or Pending; running_ keeps it counted
        // meanwhile.
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        --running_;
    }
}

} // namespace zv
