#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/services/adverts/AdvertisingBannerView.h"
#include "platform/services/adverts/AdvertisingRewardedAd.h"
#include "platform/services/adverts/AdvertisingTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zv {

// The advertising network as the game sees it. Added to the engine as a system and found with
// engine.FindSystem<AdvertisingSdk>(). Calls are made on the main thread; every callback may
// arrive later on another thread, so a caller hands it to the main thread before touching state.
class AdvertisingSdk : public EngineSystem {
public:
    using InitializationCallback = std::function<void(const AdInitializationStatus&)>;
    // Receives the advert or none, and an error or none.
    using RewardedLoadCallback =
        std::function<void(std::shared_ptr<AdvertisingRewardedAd>, std::optional<AdError>)>;

    virtual void Initialize(InitializationCallback onComplete) = 0;
    virtual std::shared_ptr<AdvertisingBannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                                    AdPosition position) = 0;
    virtual void LoadRewardedAd(std::string_view adUnitId, const AdRequest& request,
                                RewardedLoadCallback onLoaded) = 0;
};

} // namespace zv
