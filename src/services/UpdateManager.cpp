/*
 * Runs one update check as a chain of two coroutines. OnCreate obtains the client and starts
 * CheckForUpdate, which waits for the info request and starts StartImmediateUpdate when an update
 * is available. Both coroutines use appUpdateManager, so it has to be set before the first one
 * starts.
 */
#include "services/UpdateManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/update/UpdateService.h"

namespace zv {

void UpdateManager::OnCreate()
{
    UpdateService* service = engine().FindSystem<UpdateService>();
    if (service == nullptr) {
        Log::Error("UpdateManager on object '" + object().name +
                   "': the engine has no UpdateService system; add one before the scene is built, "
                   "or no update is ever offered");
        return;
    }
    appUpdateManager = service->CreateClient();
    StartRoutine(CheckForUpdate());
}

Routine UpdateManager::CheckForUpdate()
{
    const std::shared_ptr<UpdateInfoOperation> appUpdateInfoOperation = appUpdateManager->RequestUpdateInfo();
    // The frame keeps the operation alive; a plain pointer keeps the awaited test trivially
    // destructible, which g++ 12 needs of temporaries in a co_await.
    co_await WaitUntil{[operation = appUpdateInfoOperation.get()] { return operation->IsDone(); }};
    std::optional<UpdateInfo> appUpdateInfoResult = appUpdateInfoOperation->GetResult();
    // An empty result ends the check silently, without a retry.
    if (!appUpdateInfoResult) {
        co_return;
    }
    if (appUpdateInfoResult->availability == UpdateAvailability::UpdateAvailable) {
        const UpdateOptions appUpdateOptions = UpdateOptions::Immediate(false);
        // Both arguments are taken by value, so the new coroutine's frame owns them after this one
        // has finished.
        StartRoutine(StartImmediateUpdate(std::move(*appUpdateInfoResult), appUpdateOptions));
    }
}

Routine UpdateManager::StartImmediateUpdate(UpdateInfo appUpdateInfoOp_i, UpdateOptions appUpdateOptions_i)
{
    const std::shared_ptr<UpdateRequestOperation> startUpdateRequest =
        appUpdateManager->StartUpdate(appUpdateInfoOp_i, appUpdateOptions_i);
    // The frame holds the request until it is done; its outcome is not read.
    co_await WaitUntil{[request = startUpdateRequest.get()] { return request->IsDone(); }};
}

} // namespace zv
