#pragma once

#include "platform/core/Ref.h"
#include "platform/services/adverts/AdvertisingBannerView.h"

#include <memory>
#include <string>

namespace zv {

class SceneObject;
class SimulatedAdNetwork;

// A banner of the simulated network: a strip on the network's overlay canvas, shown once a load
// has been filled. Main thread only.
class SimulatedAdBanner final : public AdvertisingBannerView,
                                public std::enable_shared_from_this<SimulatedAdBanner> {
public:
    SimulatedAdBanner(SimulatedAdNetwork& network, std::string adUnitId, SceneObject& strip);

    void LoadAd(const AdRequest& request) override;
    void Destroy() override;

    const std::string& AdUnitId() const { return adUnitId_; }
    bool IsDestroyed() const { return destroyed_; }
    int LoadsAsked() const { return loadsAsked_; }

    // The network's answer to a load, on the main thread.
    void Filled();

private:
    const Ref<SimulatedAdNetwork> network_;
    const std::string adUnitId_;
    Ref<SceneObject> strip_;
    int loadsAsked_ = 0;
    bool destroyed_ = false;
};

} // namespace zv
