#pragma once

#include "platform/core/Ref.h"
#include "platform/services/adverts/AdvertisingRewardedAd.h"

#include <memory>
#include <string>

namespace zv {

class SimulatedAdNetwork;

// A rewarded advert of the simulated network; it can be shown once. Main thread only, apart from
// its events, which the network raises on its worker thread.
class SimulatedAdRewarded final : public AdvertisingRewardedAd,
                                  public std::enable_shared_from_this<SimulatedAdRewarded> {
public:
    SimulatedAdRewarded(SimulatedAdNetwork& network, std::string adUnitId, std::string responseDescription);

    bool CanShowAd() const override;
    void Show(RewardCallback onUserEarnedReward) override;
    std::string ResponseDescription() const override { return responseDescription_; }

    const std::string& AdUnitId() const { return adUnitId_; }

private:
    const Ref<SimulatedAdNetwork> network_;
    const std::string adUnitId_;
    const std::string responseDescription_;
    bool shown_ = false;
};

} // namespace zv
