#pragma once

#include "doubles/ScriptedAdBanner.h"
#include "doubles/ScriptedAdRewarded.h"
#include "platform/services/adverts/AdvertisingSdk.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zv {

// Test double of the advertising network: it records what the game asked for and decides each
// outcome only when the test says so, raising the callback on a thread of its own (joined before
// the call returns, so a test knows the callback has run and posted whatever it posts).
class ScriptedAdSdk final : public AdvertisingSdk {
public:
    void Initialize(InitializationCallback onComplete) override;
    std::shared_ptr<AdvertisingBannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                            AdPosition position) override;
    void LoadRewardedAd(std::string_view adUnitId, const AdRequest& request, RewardedLoadCallback onLoaded) override;

    int InitializeCalls() const;
    // Reports start-up completion to every caller waiting for it; false when nobody waits.
    bool CompleteInitialization();

    // Unit identifiers of every rewarded load asked for, in order.
    std::vector<std::string> RewardedLoadUnits() const;
    std::size_t PendingLoads() const;
    // Completes the oldest waiting load with a fresh advert, or null when no load waits.
    std::shared_ptr<ScriptedAdRewarded> FillNextLoad(std::string responseDescription = "scripted response");
    // Completes the oldest waiting load with no advert: with this error, or with none at all.
    bool FailNextLoad(std::optional<std::string> error);

    std::vector<std::shared_ptr<ScriptedAdBanner>> Banners() const;

    // Runs `work` on a new thread and waits for it; returns that thread's id.
    static std::thread::id RaiseElsewhere(const std::function<void()>& work);

private:
    struct PendingLoad {
        std::string adUnitId;
        RewardedLoadCallback onLoaded;
    };

    std::optional<PendingLoad> TakeNextLoad();

    mutable std::mutex mutex_;
    int initializeCalls_ = 0;
    std::vector<InitializationCallback> waitingInitialization_;
    std::vector<std::string> rewardedLoadUnits_;
    std::deque<PendingLoad> pendingLoads_;
    std::vector<std::shared_ptr<ScriptedAdBanner>> banners_;
};

} // namespace zv
