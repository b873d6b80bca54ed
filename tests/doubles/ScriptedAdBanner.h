#pragma once

#include "platform/services/adverts/AdvertisingBannerView.h"

#include <string>

namespace zv {

// A banner view of the scripted network: it only counts what was done to it. Main thread only.
class ScriptedAdBanner final : public AdvertisingBannerView {
public:
    ScriptedAdBanner(std::string unit, AdSize bannerSize, AdPosition placement)
        : adUnitId(std::move(unit)), size(bannerSize), position(placement)
    {
    }

    void LoadAd(const AdRequest& /*request*/) override { ++loads; }
    void Destroy() override { destroyed = true; }

    const std::string adUnitId;
    const AdSize size;
    const AdPosition position;
    int loads = 0;
    bool destroyed = false;
};

} // namespace zv
