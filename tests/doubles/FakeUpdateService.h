#pragma once

#include "platform/services/update/UpdateService.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace zv {

// Test double of the update service. Every operation waits until the test completes it, which
// happens on another thread; what an information request answers is set beforehand.
class FakeUpdateService final : public UpdateService {
public:
    struct StartedUpdate {
        UpdateInfo info;
        UpdateOptions options;
    };

    // The answer to information requests completed from now on; a failure when `requestsSucceed`
    // is false.
    void Answer(UpdateAvailability availability, bool requestsSucceed = true);

    std::unique_ptr<UpdateServiceClient> CreateClient() override;

    int ClientsCreated() const;
    int InfoRequests() const;
    std::vector<StartedUpdate> StartedUpdates() const;
    std::size_t WaitingOperations() const;

    // Completes every waiting information request with the answer set, and every waiting update
    // request with `outcome`, on a thread of their own; returns how many were completed.
    std::size_t CompleteWaiting(UpdateOutcome outcome = UpdateOutcome::Declined);

    // Called by the clients.
    std::shared_ptr<UpdateInfoOperation> RequestInfo();
    std::shared_ptr<UpdateRequestOperation> Start(const UpdateInfo& info, const UpdateOptions& options);

private:
    mutable std::mutex mutex_;
    UpdateAvailability availability_ = UpdateAvailability::UpdateNotAvailable;
    bool requestsSucceed_ = true;
    int clientsCreated_ = 0;
    int infoRequests_ = 0;
    std::vector<StartedUpdate> started_;
    std::vector<std::shared_ptr<UpdateInfoOperation>> waitingInfo_;
    std::vector<std::shared_ptr<UpdateRequestOperation>> waitingStarts_;
};

} // namespace zv
