#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace zv {

// A list of handlers that an advertising network raises from any of its threads. Subscribing and
// raising may happen on different threads at the same time; handlers run on the raising thread.
template <class... Args>
class AdvertisingEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    void Subscribe(Handler handler)
    {
        const std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }

    void Raise(const Args&... args) const
    {
        std::vector<Handler> handlers;
        {
            const std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        for (const Handler& handler : handlers) {
            handler(args...);
        }
    }

    std::size_t HandlerCount() const
    {
        const std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

} // namespace zv
