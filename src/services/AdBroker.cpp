/*
 * Drives the adverts through the SDK's callbacks. OnCreate claims the shared instance and starts
 * the SDK, whose answer triggers the first rewarded load. A successful load is stored and its
 * events subscribed, and those events request the next load, so the cycle keeps itself going.
 * ShowRewardedAd parks the caller's action in a member until the reward callback runs it. The
 * callbacks handed to the SDK here go through OnMainThread, so the broker's members are touched
 * without locks. Banners follow a separate path, created on first load.
 */
#include "services/AdBroker.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <tuple>
#include <type_traits>

namespace zv {

// Args are spelled out by the caller to match the SDK's callback signature, while Handler is
// deduced. The returned function holds a Ref instead of a raw pointer, and the Ref is resolved
// only when the queued task runs, so a broker destroyed in between is skipped.
template <class... Args, class Handler>
std::function<void(Args...)> AdBroker::OnMainThread(Handler handler)
{
    return [queue = &engine().mainThread(), self = Ref<AdBroker>(this), handler](Args... args) {
        // Arguments are copied into the task because a reference parameter may be gone by the time
        // the queue runs: a const AdError& is stored as an AdError value.
        queue->Post([self, handler, copied = std::make_tuple(std::decay_t<Args>(args)...)] {
            if (AdBroker* broker = self.Get()) {
                std::apply([&](const auto&... values) { handler(*broker, values...); }, copied);
            }
        });
    };
}

void AdBroker::OnCreate()
{
    // A second broker must leave before it touches the statics or the SDK, or it would take over
    // from the surviving one.
    if (Instance != nullptr && Instance != this) {
        engine().Destroy(object());
        return;
    }
    Instance = this;
    RewardedAdverts::Instance = this;

    sdk_ = engine().FindSystem<AdvertisingSdk>();
    if (sdk_ == nullptr) {
        Log::Error("AdBroker on object '" + object().name +
                   "': the engine has no AdvertisingSdk system; add one before the scene is built, "
                   "or no advert is ever shown");
    } else {
        // The first load waits for the SDK's answer. Its handler reads _adUnitIdRewarded, which is
        // assigned further down, so it relies on being queued instead of running inside
        // Initialize.
        sdk_->Initialize(OnMainThread<const AdInitializationStatus&>(
            [](AdBroker& broker, const AdInitializationStatus&) { broker.LoadRewardedAd(); }));
    }

    _adUnitIdBanner = _adUnitIdBannerAndroid;
    _adUnitIdRewarded = _adUnitIdRewardedAndroid;

    engine().KeepAcrossScenes(object());
}

void AdBroker::OnDestroy()
{
    // A duplicate that removed itself in OnCreate also ends up here; the check keeps it from
    // clearing the pointers of the live broker.
    if (Instance == this) {
        Instance = nullptr;
        RewardedAdverts::Instance = nullptr;
    }
}

void AdBroker::LoadBannerAd()
{
    if (_bannerView == nullptr) {
        CreateBannerView();
    }
    const AdRequest request;
    Log::Info("Loading banner ad.");
    // Still null when there is no SDK, since CreateBannerView then creates nothing.
    if (_bannerView != nullptr) {
        _bannerView->LoadAd(request);
    }
}

void AdBroker::CreateBannerView()
{
    Log::Info("Creating banner view");
    if (sdk_ != nullptr) {
        _bannerView = sdk_->CreateBannerView(_adUnitIdBanner, AdSize::Banner(), AdPosition::Top);
    }
}

void AdBroker::DestroyBannerView()
{
    if (_bannerView == nullptr) {
        return;
    }
    Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    // Cleared so that the next LoadBannerAd builds a new view instead of loading into the
    // destroyed one.
    _bannerView = nullptr;
}

void AdBroker::LoadRewardedAd()
{
    Log::Info("Loading the rewarded ad.");
    const AdRequest request;
    if (sdk_ == nullptr) {
        return;
    }
    sdk_->LoadRewardedAd(_adUnitIdRewarded, request,
                         OnMainThread<std::shared_ptr<AdvertisingRewardedAd>, std::optional<AdError>>(
                             [](AdBroker& broker, const std::shared_ptr<AdvertisingRewardedAd>& ad,
                                const std::optional<AdError>& error) { broker.OnRewardedAdLoaded(ad, error); }));
}

// Only a successful load replaces _rewardedAd; a failure leaves the earlier advert in place.
void AdBroker::OnRewardedAdLoaded(const std::shared_ptr<AdvertisingRewardedAd>& ad,
                                  const std::optional<AdError>& error)
{
    if (ad == nullptr || error.has_value()) {
        Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->message : std::string()));
        return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->ResponseDescription());
    _rewardedAd = ad;
    RegisterEventHandlersRewarded(ad);
}

// Subscriptions belong to one advert object, so each newly loaded advert has to pass through here.
void AdBroker::RegisterEventHandlersRewarded(const std::shared_ptr<AdvertisingRewardedAd>& ad)
{
    ad->onAdImpressionRecorded.Subscribe(
        OnMainThread<>([](AdBroker&) { Log::Info("Rewarded ad recorded an impression."); }));
    ad->onAdClicked.Subscribe(OnMainThread<>([](AdBroker&) { Log::Info("Rewarded ad was clicked."); }));
    ad->onAdFullScreenContentOpened.Subscribe(OnMainThread<>([](AdBroker& broker) {
        broker.LoadRewardedAd();
        Log::Info("Rewarded ad full screen content opened.");
    }));
    ad->onAdFullScreenContentClosed.Subscribe(OnMainThread<>([](AdBroker& broker) {
        broker.LoadRewardedAd();
        Log::Info("Rewarded ad full screen content closed.");
    }));
    ad->onAdFullScreenContentFailed.Subscribe(OnMainThread<const AdError&>([](AdBroker& broker, const AdError& error) {
        broker.LoadRewardedAd();
        Log::Error("Rewarded ad failed to open full screen content with error : " + error.message);
    }));
}

void AdBroker::ShowRewardedAd(std::function<void()> rewardAction)
{
    if (_rewardedAd == nullptr || !_rewardedAd->CanShowAd()) {
        return;
    }
    // Stored before Show, because the reward callback reads it from the member. It replaces the
    // action of any earlier showing.
    rewardToUser = std::move(rewardAction);
    _rewardedAd->Show(OnMainThread<const AdReward&>(
        [](AdBroker& broker, const AdReward&) { broker.OnUserEarnedReward(); }));
}

void AdBroker::OnUserEarnedReward()
{
    // A copy, so an action that asks for another advert cannot replace itself while it runs.
    const std::function<void()> action = rewardToUser;
    // Calling an empty std::function would throw std::bad_function_call.
    if (action) {
        action();
    }
}

} // namespace zv
