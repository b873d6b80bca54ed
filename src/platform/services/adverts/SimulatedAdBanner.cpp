/*
 * Takes a banner from load request through fill to removal, checking on each use that the network
 * or strip it refers to still exists.
 */
#include "platform/services/adverts/SimulatedAdBanner.h"

#include "platform/core/Engine.h"
#include "platform/services/adverts/SimulatedAdNetwork.h"

namespace zv {

SimulatedAdBanner::SimulatedAdBanner(SimulatedAdNetwork& network, std::string adUnitId, SceneObject& strip)
    : network_(network), adUnitId_(std::move(adUnitId)), strip_(strip)
{
}

void SimulatedAdBanner::LoadAd(const AdRequest& /*request*/)
{
    ++loadsAsked_;
    if (SimulatedAdNetwork* network = network_.Get(); network != nullptr && !destroyed_) {
        // A weak pointer, so a pending load doesn't keep the banner alive.
        network->LoadBanner(weak_from_this());
    }
}

void SimulatedAdBanner::Destroy()
{
    destroyed_ = true;
    if (SceneObject* strip = strip_.Get()) {
        strip->engine().Destroy(*strip);
    }
    strip_.Reset();
}

void SimulatedAdBanner::Filled()
{
    // A fill that arrives after Destroy is ignored.
    if (SceneObject* strip = strip_.Get(); strip != nullptr && !destroyed_) {
        strip->SetActive(true);
    }
}

} // namespace zv
