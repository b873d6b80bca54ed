/*
 * Plays the part of an advertising service on the desktop, with timed callbacks in place of
 * network traffic. Loads and shows draw their outcome at the moment of the call, and the timer
 * delivers any resulting event after a delay. A show fills showing_, BeginFrame counts it down,
 * and either the countdown or CloseAdvert ends it through EndAdvert, which clears showing_ before
 * the closing events go out. The canvas and overlay are built on first use, and again if they have
 * been destroyed.
 */
#include "platform/services/adverts/SimulatedAdNetwork.h"

#include "platform/core/Engine.h"
#include "platform/services/adverts/SimulatedAdBanner.h"
#include "platform/services/adverts/SimulatedAdRewarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <cmath>

namespace zv {

namespace {

constexpr Rgba kOverlayColor{0.04f, 0.05f, 0.08f, 0.97f};
constexpr Rgba kBannerColor{0.95f, 0.78f, 0.20f, 1.0f};
constexpr Rgba kCloseColor{0.85f, 0.85f, 0.88f, 1.0f};
constexpr Rgba kInkColor{0.05f, 0.05f, 0.05f, 1.0f};

} // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, std::uint64_t seed) : engine_(engine), random_(seed) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Each call advances the generator, so adding, removing or reordering draws changes every later
// outcome of a seeded run. With a rate of 0.9, a draw of 0.85 succeeds and 0.93 does not; a rate
// of 0 never succeeds.
bool SimulatedAdNetwork::Draw(float probability)
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < probability;
}

// Negative settings count as no delay: -5 gives 0 ms.
std::chrono::milliseconds SimulatedAdNetwork::Delay(int milliseconds)
{
    return std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
}

void SimulatedAdNetwork::Initialize(InitializationCallback onComplete)
{
    timer_.After(Delay(startupDelayMs), [onComplete = std::move(onComplete)] {
        onComplete(AdInitializationStatus{true});
    });
}

std::shared_ptr<AdvertisingBannerView> SimulatedAdNetwork::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                                            AdPosition position)
{
    const Vec2 edge{0.5f, position == AdPosition::Top ? 1.0f : 0.0f};
    const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
    const UiBuilder ui(engine_);
    engine_.BeginBuild();
    SceneObject& strip =
        ui.Panel("SimulatedBanner", Layer().transform(), edge, {0, 0}, extent, kBannerColor, edge).object();
    ui.FillLabel("Words", strip.transform(), "Test advert - banner", TextStyle::Centred(20.0f, kInkColor));
    strip.SetActive(false);
    engine_.EndBuild();
    return std::make_shared<SimulatedAdBanner>(*this, std::string(adUnitId), strip);
}

// An unfilled load ends silently, with no event to the banner. A filled one hops from the timer to
// the main thread's queue, and the weak pointer is locked only there, so a pending load does not
// keep a dropped banner alive.
void SimulatedAdNetwork::LoadBanner(std::weak_ptr<SimulatedAdBanner> banner)
{
    if (!Draw(fillRate)) {
        return;
    }
    timer_.After(Delay(loadDelayMs), [queue = &engine_.mainThread(), banner = std::move(banner)] {
        queue->Post([banner] {
            if (const std::shared_ptr<SimulatedAdBanner> live = banner.lock()) {
                live->Filled();
            }
        });
    });
}

void SimulatedAdNetwork::LoadRewardedAd(std::string_view adUnitId, const AdRequest& /*request*/,
                                        RewardedLoadCallback onLoaded)
{
    const std::string unit(adUnitId);
    // An empty unit fails before the draw, so it leaves the random sequence untouched.
    if (unit.empty() || !Draw(fillRate)) {
        AdError error{unit.empty() ? "no ad unit identifier was given"
                                   : "No fill: the simulated network had no advert for unit " + unit};
        timer_.After(Delay(loadDelayMs), [onLoaded = std::move(onLoaded), error = std::move(error)] {
            onLoaded(nullptr, error);
        });
        return;
    }
    // The advert is made and numbered when requested, not when the delay ends; the first filled
    // load is response 1.
    auto ad = std::make_shared<SimulatedAdRewarded>(
        *this, unit, "simulated response " + std::to_string(++responses_) + " for unit " + unit);
    timer_.After(Delay(loadDelayMs), [onLoaded = std::move(onLoaded), ad = std::move(ad)] {
        onLoaded(ad, std::nullopt);
    });
}

void SimulatedAdNetwork::ShowAdvert(std::shared_ptr<SimulatedAdRewarded> ad,
                                    AdvertisingRewardedAd::RewardCallback onReward, bool alreadyShown)
{
    // The draw comes last, so shows refused for the other two reasons use up no random number.
    if (alreadyShown) {
        FailToOpen(std::move(ad), "this advert has already been shown");
        return;
    }
    if (showing_) {
        FailToOpen(std::move(ad), "another advert is on screen");
        return;
    }
    if (Draw(openFailureRate)) {
        FailToOpen(std::move(ad), "the simulated network could not open the advert");
        return;
    }
    // The -1 differs from any value ShowCountdown can compute, which forces the first text update.
    showing_ = Showing{ad, std::move(onReward), countdownSeconds, -1};
    // Must precede ShowCountdown: building the overlay is what creates the countdown text.
    Overlay().SetActive(true);
    ShowCountdown();
    timer_.After(Delay(eventDelayMs), [ad = std::move(ad)] {
        ad->onAdFullScreenContentOpened.Raise();
        ad->onAdImpressionRecorded.Raise();
    });
}

// Leaves showing_ alone, so an advert already on screen carries on. The refused show's reward
// callback is dropped uncalled.
void SimulatedAdNetwork::FailToOpen(std::shared_ptr<SimulatedAdRewarded> ad, std::string reason)
{
    timer_.After(Delay(eventDelayMs), [ad = std::move(ad), error = AdError{std::move(reason)}] {
        ad->onAdFullScreenContentFailed.Raise(error);
    });
}

void SimulatedAdNetwork::BeginFrame(float unscaledDelta)
{
    if (!showing_) {
        return;
    }
    showing_->secondsLeft -= unscaledDelta;
    // With 0.01 s left, a frame of 0.016 s gives -0.006 and ends the advert with its reward in
    // that same frame.
    if (showing_->secondsLeft <= 0.0f) {
        EndAdvert(true);
        return;
    }
    ShowCountdown();
}

void SimulatedAdNetwork::CloseAdvert()
{
    if (showing_) {
        EndAdvert(false);
    }
}

// Needs showing_ to hold a value. It is emptied at once, so another advert can be shown before
// this one's close event has been raised.
void SimulatedAdNetwork::EndAdvert(bool rewarded)
{
    Showing ended = std::move(*showing_);
    showing_.reset();
    if (SceneObject* overlay = overlay_.Get()) {
        overlay->SetActive(false);
    }
    // One task, so that the reward always reaches the game before the close.
    timer_.After(Delay(eventDelayMs), [ended = std::move(ended), rewarded] {
        if (rewarded && ended.onReward) {
            ended.onReward(AdReward{"coins", 1.0});
        }
        ended.ad->onAdFullScreenContentClosed.Raise();
    });
}

void SimulatedAdNetwork::ShowCountdown()
{
    // Rounds up, so 4.2 s left reads as 5 and the text is set only when the whole second changes.
    const int seconds = static_cast<int>(std::ceil(std::max(showing_->secondsLeft, 0.0f)));
    if (seconds == showing_->secondsShown) {
        return;
    }
    showing_->secondsShown = seconds;
    countdownLine_ = "Reward in " + std::to_string(seconds) + " s";
    if (Text* text = countdownText_.Get()) {
        text->SetText(countdownLine_);
    }
}

SceneObject& SimulatedAdNetwork::Layer()
{
    if (SceneObject* layer = layer_.Get(); layer != nullptr && !layer->IsDestroying()) {
        return *layer;
    }
    SceneObject& layer = UiBuilder(engine_).KeptLayer("SimulatedAdvertising", kCanvasSortOrder);
    layer_ = layer;
    return layer;
}

// Rebuilding also replaces countdownText_, because the label lives under the overlay. The
// listeners hold a Ref instead of a bare pointer, so a press after the network has gone does
// nothing.
SceneObject& SimulatedAdNetwork::Overlay()
{
    if (SceneObject* overlay = overlay_.Get(); overlay != nullptr && !overlay->IsDestroying()) {
        return *overlay;
    }
    const UiBuilder ui(engine_);
    engine_.BeginBuild();
    SceneObject& overlay = ui.Cover("SimulatedAdvert", Layer().transform(), kOverlayColor).object();
    // A press on the advert itself is a click through to the advertiser.
    overlay.AddComponent<Button>().onClick.AddListener([network = Ref<SimulatedAdNetwork>(this)] {
        if (SimulatedAdNetwork* live = network.Get(); live != nullptr && live->showing_) {
            // The event holds its own share of the advert, so a click is still reported if the
            // advert closes during the delay.
            live->timer_.After(Delay(live->eventDelayMs), [ad = live->showing_->ad] { ad->onAdClicked.Raise(); });
        }
    });
    Transform& screen = overlay.transform();
    ui.FillLabel("Title", screen, "Test advert", TextStyle::Centred(64.0f, Rgba::White()));

    constexpr Vec2 kBottom{0.5f, 0.0f};
    countdownText_ = ui.Label("Countdown", screen, kBottom, {0, 40}, {600, 60}, "",
                              TextStyle::Centred(32.0f, Rgba::White()), kBottom);

    constexpr Vec2 kTopRight{1.0f, 1.0f};
    Button& close = ui.PlainButton("Close", screen, kTopRight, {-24, -24}, {120, 56}, kCloseColor, kTopRight);
    close.onClick.AddListener([network = Ref<SimulatedAdNetwork>(this)] {
        if (SimulatedAdNetwork* live = network.Get()) {
            live->CloseAdvert();
        }
    });
    ui.FillLabel("Words", close.transform(), "Close", TextStyle::Centred(26.0f, kInkColor));

    overlay.SetActive(false);
    engine_.EndBuild();
    overlay_ = overlay;
    return overlay;
}

} // namespace zv
