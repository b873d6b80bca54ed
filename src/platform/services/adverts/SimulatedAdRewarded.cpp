/*
 * Holds the once-only state of one advert and passes each show to the network, which decides the
 * outcome.
 */
#include "platform/services/adverts/SimulatedAdRewarded.h"

#include "platform/services/adverts/SimulatedAdNetwork.h"

namespace zv {

SimulatedAdRewarded::SimulatedAdRewarded(SimulatedAdNetwork& network, std::string adUnitId,
                                         std::string responseDescription)
    : network_(network), adUnitId_(std::move(adUnitId)), responseDescription_(std::move(responseDescription))
{
}

bool SimulatedAdRewarded::CanShowAd() const { return !shown_ && network_.Get() != nullptr; }

void SimulatedAdRewarded::Show(RewardCallback onUserEarnedReward)
{
    SimulatedAdNetwork* network = network_.Get();
    if (network == nullptr) {
        return;
    }
    // Reads the old state before marking the advert shown, so a repeated Show still reaches the
    // network and gets a failure event.
    const bool alreadyShown = shown_;
    shown_ = true;
    network->ShowAdvert(shared_from_this(), std::move(onUserEarnedReward), alreadyShown);
}

} // namespace zv
