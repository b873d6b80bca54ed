#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace zv {

// What a routine waits for when it suspends. The scheduler reads it after each resume.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
    std::function<bool()> until;
};

struct WaitSeconds {
    float seconds;
};

// Resumed once per frame until `done` reports true. With g++ 12, give it a lambda that captures
// plain pointers or references: a lambda capturing a shared_ptr inside the co_await expression has
// crashed, since the compiler mishandles such temporaries there.
struct WaitUntil {
    std::function<bool()> done;
};

struct NextFrame {};

// The return type of a routine: a coroutine that yields with co_await WaitSeconds{...} and the like.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w)
        {
            wait = {RoutineWait::Kind::Seconds, w.seconds, {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w)
        {
            wait = {RoutineWait::Kind::Until, 0.0f, std::move(w.done)};
            return {};
        }
        std::suspend_always await_transform(NextFrame)
        {
            wait = {RoutineWait::Kind::NextFrame, 0.0f, {}};
            return {};
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset()
    {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

// Names a started routine so that it can be stopped; 0 is no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace zv
