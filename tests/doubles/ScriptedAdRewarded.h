#pragma once

#include "platform/services/adverts/AdvertisingRewardedAd.h"

#include <mutex>
#include <string>

namespace zv {

// A rewarded advert of the scripted network. It can be shown once; each event is raised on another
// thread when the test calls for it.
class ScriptedAdRewarded final : public AdvertisingRewardedAd {
public:
    ScriptedAdRewarded(std::string adUnitId, std::string responseDescription);

    bool CanShowAd() const override;
    void Show(RewardCallback onUserEarnedReward) override;
    std::string ResponseDescription() const override { return responseDescription_; }

    const std::string& AdUnitId() const { return adUnitId_; }
    int ShowCalls() const;

    void RecordImpression() const;
    void Click() const;
    void Open() const;
    void Close() const;
    void FailToOpen(const std::string& error) const;
    // Raises the reward callback of the latest Show; false when it was never shown.
    bool EarnReward() const;

private:
    const std::string adUnitId_;
    const std::string responseDescription_;
    mutable std::mutex mutex_;
    bool showable_ = true;
    int showCalls_ = 0;
    RewardCallback onUserEarnedReward_;
};

} // namespace zv
