#pragma once

#include "platform/services/adverts/AdvertisingEvent.h"
#include "platform/services/adverts/AdvertisingTypes.h"

#include <functional>
#include <string>

namespace zv {

// One loaded rewarded advert. Its events and the reward callback may be raised on any thread;
// CanShowAd, Show and ResponseDescription are called on the main thread. The network keeps an
// advert alive while it is on screen, so its events still arrive after the game lets go of it.
class AdvertisingRewardedAd {
public:
    using RewardCallback = std::function<void(const AdReward&)>;

    virtual ~AdvertisingRewardedAd() = default;

    AdvertisingEvent<> onAdImpressionRecorded;
    AdvertisingEvent<> onAdClicked;
    AdvertisingEvent<> onAdFullScreenContentOpened;
    AdvertisingEvent<> onAdFullScreenContentClosed;
    AdvertisingEvent<AdError> onAdFullScreenContentFailed;

    virtual bool CanShowAd() const = 0;
    // `onUserEarnedReward` fires when the user has watched enough to be paid.
    virtual void Show(RewardCallback onUserEarnedReward) = 0;
    // Which response served this advert; for the log.
    virtual std::string ResponseDescription() const = 0;
};

} // namespace zv
