#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace zv {

// Work handed over from other threads; the engine drains it once per frame before game code runs.
class MainThreadQueue {
public:
    void Post(std::function<void()> work)
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    void Drain()
    {
        {
            const std::lock_guard lock(mutex_);
            running_.swap(pending_);
        }
        for (auto& work : running_) {
            work();
        }
        running_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

} // namespace zv
