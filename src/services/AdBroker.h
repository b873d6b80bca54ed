#pragma once

#include "level/RewardedAdverts.h"
#include "platform/core/Component.h"
#include "platform/services/adverts/AdvertisingSdk.h"
#include "platform/services/adverts/SimulatedAdUnits.h"

#include <functional>
#include <memory>
#include <string>

namespace zv {

// The game's one contact with the advertising network: starts it once per run, keeps one rewarded
// advert loaded, shows it on request and runs the caller's reward action, on the main thread, when
// the network reports the reward earned. Its object survives scene loads; a later copy removes
// itself. Every network callback is posted to the engine's main-thread queue before it touches
// the broker.
class AdBroker : public Component, public RewardedAdverts {
public:
    static inline AdBroker* Instance = nullptr;

    // Ad unit identifiers, set by the scene from the configuration. The iOS pair is carried only.
    std::string _adUnitIdBannerAndroid{SimulatedAdUnits::kTestBanner};
    std::string _adUnitIdRewardedAndroid{SimulatedAdUnits::kTestBanner};
    std::string _adUnitIdBannerIos{SimulatedAdUnits::kTestBanner};
    std::string _adUnitIdRewardedIos{SimulatedAdUnits::kTestBanner};

    void OnCreate() override;
    void OnDestroy() override;

    void LoadBannerAd();
    void CreateBannerView();
    void DestroyBannerView();
    void LoadRewardedAd();
    // Runs `rewardAction` once per reward earned from the advert shown now; does nothing at all
    // when no advert can be shown.
    void ShowRewardedAd(std::function<void()> rewardAction) override;

private:
    void RegisterEventHandlersRewarded(const std::shared_ptr<AdvertisingRewardedAd>& ad);
    void OnRewardedAdLoaded(const std::shared_ptr<AdvertisingRewardedAd>& ad, const std::optional<AdError>& error);
    void OnUserEarnedReward();

    // Wraps a handler so that a network thread only posts it to the main thread, where it runs
    // if this broker is still alive.
    template <class... Args, class Handler>
    std::function<void(Args...)> OnMainThread(Handler handler);

    std::string _adUnitIdBanner;
    std::string _adUnitIdRewarded;
    std::shared_ptr<AdvertisingBannerView> _bannerView;
    std::shared_ptr<AdvertisingRewardedAd> _rewardedAd;
    std::function<void()> rewardToUser;

    AdvertisingSdk* sdk_ = nullptr;
};

} // namespace zv
