/*
 * Parks each request as an unfinished operation until the test completes it. Clients hold no state
 * and forward their calls to the service, whose single mutex guards the counters, the set answer
 * and the waiting lists. CompleteWaiting empties those lists and finishes the operations on a
 * second thread.
 */
#include "doubles/FakeUpdateService.h"

#include <thread>

namespace zv {

namespace {

class FakeUpdateClient final : public UpdateServiceClient {
public:
    explicit FakeUpdateClient(FakeUpdateService& service) : service_(service) {}

    std::shared_ptr<UpdateInfoOperation> RequestUpdateInfo() override { return service_.RequestInfo(); }
    std::shared_ptr<UpdateRequestOperation> StartUpdate(const UpdateInfo& info, const UpdateOptions& options) override
    {
        return service_.Start(info, options);
    }

private:
    // Not owned: the service must outlive the clients it creates.
    FakeUpdateService& service_;
};

} // namespace

void FakeUpdateService::Answer(UpdateAvailability availability, bool requestsSucceed)
{
    const std::lock_guard lock(mutex_);
    availability_ = availability;
    requestsSucceed_ = requestsSucceed;
}

std::unique_ptr<UpdateServiceClient> FakeUpdateService::CreateClient()
{
    {
        const std::lock_guard lock(mutex_);
        ++clientsCreated_;
    }
    return std::make_unique<FakeUpdateClient>(*this);
}

int FakeUpdateService::ClientsCreated() const
{
    const std::lock_guard lock(mutex_);
    return clientsCreated_;
}

int FakeUpdateService::InfoRequests() const
{
    const std::lock_guard lock(mutex_);
    return infoRequests_;
}

std::vector<FakeUpdateService::StartedUpdate> FakeUpdateService::StartedUpdates() const
{
    const std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while requests go on.
    return started_;
}

std::size_t FakeUpdateService::WaitingOperations() const
{
    const std::lock_guard lock(mutex_);
    return waitingInfo_.size() + waitingStarts_.size();
}

std::shared_ptr<UpdateInfoOperation> FakeUpdateService::RequestInfo()
{
    auto operation = std::make_shared<UpdateInfoOperation>();
    const std::lock_guard lock(mutex_);
    ++infoRequests_;
    // The list shares ownership, so the operation can still be completed after the caller has
    // dropped it.
    waitingInfo_.push_back(operation);
    return operation;
}

std::shared_ptr<UpdateRequestOperation> FakeUpdateService::Start(const UpdateInfo& info, const UpdateOptions& options)
{
    auto operation = std::make_shared<UpdateRequestOperation>();
    const std::lock_guard lock(mutex_);
    started_.push_back({info, options});
    waitingStarts_.push_back(operation);
    return operation;
}

std::size_t FakeUpdateService::CompleteWaiting(UpdateOutcome outcome)
{
    std::vector<std::shared_ptr<UpdateInfoOperation>> info;
    std::vector<std::shared_ptr<UpdateRequestOperation>> starts;
    UpdateAvailability availability{};
    bool succeed = false;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock and completed after it is released, so code run by a completion
        // can call this service without blocking on the mutex. A request made meanwhile lands in
        // the emptied list and waits for the next call.
        info.swap(waitingInfo_);
        starts.swap(waitingStarts_);
        // Read at completion, not at the request, so an Answer given in between applies to
        // requests already waiting.
        availability = availability_;
        succeed = requestsSucceed_;
    }
    // Capturing locals by reference works because the thread is joined before they go out of
    // scope.
    std::thread completer([&] {
        for (const auto& operation : info) {
            if (succeed) {
                operation->Succeed(UpdateInfo{availability, "9.9.9", "https://updates.zorvane.example/9.9.9"});
            } else {
                operation->Fail();
            }
        }
        for (const auto& operation : starts) {
            // Update requests get `outcome` even when information requests are set to fail.
            operation->Succeed(outcome);
        }
    });
    completer.join();
    // Failed information requests count too: two of them and one update request give 3.
    return info.size() + starts.size();
}

} // namespace zv
