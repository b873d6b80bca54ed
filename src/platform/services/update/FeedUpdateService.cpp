/*
 * Answers update requests with one worker thread and runs the update prompt on the caller's
 * thread. RequestInfo queues an operation, WorkerLoop takes it out and Fetch completes it with the
 * comparison of the feed's version and the build's. Start shows the screen, and the user's choice
 * comes back through Finish. The queue and the stop flag are shared between the threads under
 * mutex_, while onScreen_ is touched only by RequestInfo and Start.
 */
#include "platform/services/update/FeedUpdateService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/addresses/AddressOpener.h"
#include "platform/services/http/CurlGet.h"
#include "platform/services/update/FeedUpdateFeed.h"

namespace zv {

namespace {

class FeedUpdateClient final : public UpdateServiceClient {
public:
    // Keeps a plain reference, so the service must outlive its clients.
    explicit FeedUpdateClient(FeedUpdateService& service) : service_(service) {}

    std::shared_ptr<UpdateInfoOperation> RequestUpdateInfo() override { return service_.RequestInfo(); }
    std::shared_ptr<UpdateRequestOperation> StartUpdate(const UpdateInfo& info, const UpdateOptions& options) override
    {
        return service_.Start(info, options);
    }

private:
    FeedUpdateService& service_;
};

} // namespace

FeedUpdateService::FeedUpdateService(Engine& engine, FeedUpdateSettings settings)
    : engine_(engine), settings_(std::move(settings)), curl_(std::make_unique<CurlGet>()), screen_(engine)
{
    // Started in the body, when the members WorkerLoop uses at once are all constructed.
    worker_ = std::thread([this] { WorkerLoop(); });
}

FeedUpdateService::~FeedUpdateService()
{
    {
        // Setting the flag under the lock keeps the worker from missing it between testing its
        // condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_->Abort();
    wake_.notify_all();
    worker_.join();
}

std::unique_ptr<UpdateServiceClient> FeedUpdateService::CreateClient()
{
    return std::make_unique<FeedUpdateClient>(*this);
}

std::shared_ptr<UpdateInfoOperation> FeedUpdateService::RequestInfo()
{
    auto operation = std::make_shared<UpdateInfoOperation>();
    if (settings_.feedAddress.empty()) {
        operation->Fail();
        return operation;
    }
    // While the prompt is open the answer is the update on display, marked as in progress, and the
    // feed is not read.
    if (screen_.IsShowing()) {
        UpdateInfo info = onScreen_;
        info.availability = UpdateAvailability::DeveloperTriggeredUpdateInProgress;
        operation->Succeed(std::move(info));
        return operation;
    }
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(operation);
    }
    wake_.notify_one();
    return operation;
}

// A refusal completes the operation with the outcome Failed, so IsSuccessful() is true and the
// caller must look at the result. Refusing while the screen shows also protects the callback of
// the open prompt from being replaced.
std::shared_ptr<UpdateRequestOperation> FeedUpdateService::Start(const UpdateInfo& info, const UpdateOptions& /*options*/)
{
    auto operation = std::make_shared<UpdateRequestOperation>();
    if (info.availability != UpdateAvailability::UpdateAvailable || !FeedUpdateFeed::IsDownloadAddress(info.downloadAddress) ||
        screen_.IsShowing()) {
        operation->Succeed(UpdateOutcome::Failed);
        return operation;
    }
    onScreen_ = info;
    // The callback shares ownership of the operation, which therefore lives until the choice even
    // if the caller drops it.
    screen_.Show(settings_.currentVersion, info, [this, operation, info](bool download) {
        Finish(*operation, info, download);
    });
    return operation;
}

// Accepted means the address was handed to the opener, not that anything was downloaded or
// installed.
void FeedUpdateService::Finish(UpdateRequestOperation& operation, const UpdateInfo& info, bool download)
{
    if (!download) {
        operation.Succeed(UpdateOutcome::Declined);
        return;
    }
    AddressOpener* opener = engine_.FindSystem<AddressOpener>();
    if (opener == nullptr) {
        Log::Error("update check: cannot open the download address: the engine has no AddressOpener system");
        operation.Succeed(UpdateOutcome::Failed);
        return;
    }
    opener->Open(info.downloadAddress);
    operation.Succeed(UpdateOutcome::Accepted);
}

void FeedUpdateService::WorkerLoop()
{
    for (;;) {
        std::shared_ptr<UpdateInfoOperation> operation;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping is tested before the queue, so requests still waiting are failed instead of
            // fetched and nobody waits on them forever.
            if (stopping_) {
                for (const auto& abandoned : waiting_) {
                    abandoned->Fail();
                }
                return;
            }
            operation = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Runs outside the lock, so RequestInfo can queue more work during a transfer.
        Fetch(*operation);
    }
}

// Each path through here completes the operation, either through the fail helper or with a result
// at the end.
void FeedUpdateService::Fetch(UpdateInfoOperation& operation) const
{
    const auto fail = [&](const std::string& why) {
        Log::Info("update check: feed " + settings_.feedAddress + " gave no answer to act on (" + why + ")");
        operation.Fail();
    };
    const CurlGet::Limits limits{settings_.connectTimeoutMs, settings_.totalTimeoutMs, settings_.maxBodyBytes};
    const CurlGet::Result result = curl_->Run(settings_.feedAddress, limits);
    if (!result.answered) {
        fail(result.failure);
        return;
    }
    if (result.status != 200) {
        fail("HTTP status " + std::to_string(result.status) + ", expected 200");
        return;
    }
    const FeedUpdateFeed::Parsed parsed = FeedUpdateFeed::Parse(result.body);
    if (!parsed.feed) {
        fail(parsed.error);
        return;
    }
    const std::optional<int> order = FeedUpdateFeed::CompareVersions(parsed.feed->version, settings_.currentVersion);
    if (!order) {
        fail("the build's version '" + settings_.currentVersion + "' is not dotted numbers");
        return;
    }
    // Feed 1.3.0 against build 1.2.0 gives UpdateAvailable; an equal or older feed gives
    // UpdateNotAvailable, still with the feed's version and address.
    operation.Succeed(UpdateInfo{*order > 0 ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable,
                                 parsed.feed->version, parsed.feed->download});
}

} // namespace zv
