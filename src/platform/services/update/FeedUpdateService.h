#pragma once

#include "platform/services/update/FeedUpdateScreen.h"
#include "platform/services/update/FeedUpdateSettings.h"
#include "platform/services/update/UpdateService.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zv {

class CurlGet;
class Engine;

// The desktop's update service: reads the update feed on a worker thread (http or https only,
// with connect and total timeouts and a cap on the body) and compares its version with the
// build's. Starting an update shows the full-screen update screen, whose Download control opens
// the feed's download address through the engine's AddressOpener. No feed address, no answer,
// a status other than 200 or a body that is not a feed is a failed request.
class FeedUpdateService final : public UpdateService {
public:
    FeedUpdateService(Engine& engine, FeedUpdateSettings settings);
    // Stops a running request at once and joins the worker.
    ~FeedUpdateService() override;
    FeedUpdateService(const FeedUpdateService&) = delete;
    FeedUpdateService& operator=(const FeedUpdateService&) = delete;

    std::unique_ptr<UpdateServiceClient> CreateClient() override;

    // Called by the clients, on the main thread.
    std::shared_ptr<UpdateInfoOperation> RequestInfo();
    std::shared_ptr<UpdateRequestOperation> Start(const UpdateInfo& info, const UpdateOptions& options);

    FeedUpdateScreen& Screen() { return screen_; }
    const FeedUpdateSettings& Settings() const { return settings_; }

private:
    void WorkerLoop();
    void Fetch(UpdateInfoOperation& operation) const;
    void Finish(UpdateRequestOperation& operation, const UpdateInfo& info, bool download);

    Engine& engine_;
    const FeedUpdateSettings settings_;
    const std::unique_ptr<CurlGet> curl_;
    FeedUpdateScreen screen_;
    UpdateInfo onScreen_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<UpdateInfoOperation>> waiting_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace zv
