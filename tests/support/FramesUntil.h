#pragma once

#include "platform/core/Engine.h"

#include <chrono>
#include <functional>
#include <thread>

namespace zv::test {

// Runs frames until `done` holds, with a pause between them so that answers from other threads
// come in; gives up after `limit` of the clock on the wall. Returns whether `done` holds.
inline bool FramesUntil(Engine& engine, const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace zv::test
