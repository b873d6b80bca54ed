#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace zv {

// A list of listeners fired in registration order. Registering may allocate; firing never does.
// Listeners may add listeners or clear the list while it fires: those changes take effect afterwards.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener)
    {
        if (firing_ > 0) {
            pending_.push_back(std::move(listener));
        } else {
            listeners_.push_back(std::move(listener));
        }
    }

    void RemoveAllListeners()
    {
        if (firing_ > 0) {
            clearPending_ = true;
            pending_.clear();
        } else {
            listeners_.clear();
        }
    }

    std::size_t ListenerCount() const { return listeners_.size() + pending_.size(); }

    void Invoke(Args... args)
    {
        ++firing_;
        for (std::size_t i = 0; i < listeners_.size() && !clearPending_; ++i) {
            listeners_[i](args...);
        }
        if (--firing_ == 0) {
            Settle();
        }
    }

private:
    void Settle()
    {
        if (clearPending_) {
            listeners_.clear();
            clearPending_ = false;
        }
        for (auto& listener : pending_) {
            listeners_.push_back(std::move(listener));
        }
        pending_.clear();
    }

    std::vector<Listener> listeners_;
    std::vector<Listener> pending_;
    int firing_ = 0;
    bool clearPending_ = false;
};

} // namespace zv
