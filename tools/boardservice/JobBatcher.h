#pragma once

#include "boardservice/BoardUpload.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zv {

// One worker thread that takes every job queued while it was busy as one batch, so that a store
// can make a whole batch durable with one commit instead of one per upload.
class JobBatcher {
public:
    using Process = std::function<void(std::vector<BoardJob>& batch)>;

    JobBatcher(std::size_t maxBatch, Process process);
    // Finishes the jobs already queued.
    ~JobBatcher();
    JobBatcher(const JobBatcher&) = delete;
    JobBatcher& operator=(const JobBatcher&) = delete;

    void Push(BoardJob job);

private:
    void Run();

    const std::size_t maxBatch_;
    const Process process_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<BoardJob> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace zv
