#pragma once

#include "platform/core/Ref.h"
#include "platform/services/adverts/AdvertisingSdk.h"
#include "platform/services/adverts/SimulatedAdUnits.h"
#include "platform/services/simulated/SimulatedAdTimer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace zv {

class Engine;
class SceneObject;
class SimulatedAdBanner;
class SimulatedAdRewarded;
class Text;

// The desktop's advertising network. Start-up, loads and advert events arrive on a worker thread
// after the delays below; whether a load is filled and whether a show opens is drawn from the
// rates below with a generator of its own, so a run repeats from its seed. A shown advert covers
// the screen with a countdown; when it runs out the reward is earned and the advert closes, and
// its close control ends it early without a reward. Banners are strips at the top or bottom.
// Its UI lives on a canvas drawn above the game's, on an object kept across scenes.
// Settings are read on the main thread when a call is made; change them between calls.
class SimulatedAdNetwork final : public AdvertisingSdk, public Lifetime {
public:
    static constexpr int kCanvasSortOrder = 1000;

    SimulatedAdNetwork(Engine& engine, std::uint64_t seed);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    int startupDelayMs = 400;
    int loadDelayMs = 700;
    // From a show, a close or the end of the countdown to the events that report it.
    int eventDelayMs = 150;
    float countdownSeconds = 5.0f;
    // Share of loads that return an advert, and of shows that fail to open; 0..1.
    float fillRate = 0.9f;
    float openFailureRate = 0.05f;

    void Initialize(InitializationCallback onComplete) override;
    std::shared_ptr<AdvertisingBannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                            AdPosition position) override;
    void LoadRewardedAd(std::string_view adUnitId, const AdRequest& request, RewardedLoadCallback onLoaded) override;

    // Runs the countdown on unscaled time: an advert does not follow the game's clock.
    void BeginFrame(float unscaledDelta) override;

    bool AdvertOnScreen() const { return showing_.has_value(); }
    float CountdownLeft() const { return showing_ ? showing_->secondsLeft : 0.0f; }
    // What the close control does.
    void CloseAdvert();
    // Network events not yet raised.
    std::size_t PendingEvents() const { return timer_.Pending(); }

    // Called by the network's own adverts and banners.
    void ShowAdvert(std::shared_ptr<SimulatedAdRewarded> ad, AdvertisingRewardedAd::RewardCallback onReward,
                    bool alreadyShown);
    void LoadBanner(std::weak_ptr<SimulatedAdBanner> banner);

private:
    struct Showing {
        std::shared_ptr<SimulatedAdRewarded> ad;
        AdvertisingRewardedAd::RewardCallback onReward;
        float secondsLeft = 0.0f;
        int secondsShown = -1;
    };

    bool Draw(float probability);
    static std::chrono::milliseconds Delay(int milliseconds);
    void FailToOpen(std::shared_ptr<SimulatedAdRewarded> ad, std::string reason);
    void EndAdvert(bool rewarded);
    void ShowCountdown();
    SceneObject& Layer();
    SceneObject& Overlay();

    Engine& engine_;
    std::mt19937_64 random_;
    std::uint64_t responses_ = 0;
    std::optional<Showing> showing_;
    Ref<SceneObject> layer_;
    Ref<SceneObject> overlay_;
    Ref<Text> countdownText_;
    std::string countdownLine_;
    // Last, so that its worker stops before anything it may touch goes.
    SimulatedAdTimer timer_;
};

} // namespace zv
