#pragma once

#include <functional>

namespace zv {

// How the level asks for a rewarded advert without knowing who shows it: the game's advert
// service registers itself here while it lives, and the reward action runs on the main thread
// once the viewer has earned it.
class RewardedAdverts {
public:
    static inline RewardedAdverts* Instance = nullptr;

    virtual void ShowRewardedAd(std::function<void()> rewardAction) = 0;

protected:
    RewardedAdverts() = default;
    ~RewardedAdverts() = default;
};

} // namespace zv
