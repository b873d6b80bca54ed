#pragma once

#include "platform/services/adverts/AdvertisingTypes.h"

namespace zv {

// A banner placed by the network. Main thread only. A view stays on screen until Destroy gives it
// back to the network; dropping the last reference to it does not take it down.
class AdvertisingBannerView {
public:
    virtual ~AdvertisingBannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

} // namespace zv
