/*
 * Hands jobs from the pushing threads to one worker, which moves them out under the lock and
 * processes them without it, so Push does not wait for a batch to finish.
 */
#include "boardservice/JobBatcher.h"

#include <algorithm>

namespace zv {

JobBatcher::JobBatcher(std::size_t maxBatch, Process process)
    : maxBatch_(maxBatch), process_(std::move(process)), worker_([this] { Run(); })
{
}

JobBatcher::~JobBatcher()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void JobBatcher::Push(BoardJob job)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobBatcher::Run()
{
    std::vector<BoardJob> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping ends the loop only once the queue is empty.
            if (queue_.empty()) {
                return;
            }
            // With a limit of 512 and 700 jobs queued, this turn takes 512 and the next takes 188
            // without sleeping.
            const std::size_t taken = std::min(maxBatch_, queue_.size());
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(taken)));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        process_(batch);
        batch.clear();
    }
}

} // namespace zv
