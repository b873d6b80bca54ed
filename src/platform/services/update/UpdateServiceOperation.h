#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace zv {

// An asynchronous operation of the update service: completed once, from any thread, and read on
// the main thread by a routine that waits until IsDone(). A failed operation carries no result.
template <class Result>
class UpdateServiceOperation {
public:
    bool IsDone() const { return done_.load(std::memory_order_acquire); }

    // Meaningful once IsDone().
    bool IsSuccessful() const
    {
        const std::lock_guard lock(mutex_);
        return result_.has_value();
    }
    std::optional<Result> GetResult() const
    {
        const std::lock_guard lock(mutex_);
        return result_;
    }

    // The first completion counts; later ones are ignored.
    void Succeed(Result result) { Complete(std::optional<Result>(std::move(result))); }
    void Fail() { Complete(std::nullopt); }

private:
    void Complete(std::optional<Result> result)
    {
        const std::lock_guard lock(mutex_);
        if (done_.load(std::memory_order_relaxed)) {
            return;
        }
        result_ = std::move(result);
        done_.store(true, std::memory_order_release);
    }

    mutable std::mutex mutex_;
    std::optional<Result> result_;
    std::atomic<bool> done_{false};
};

} // namespace zv
