/*
 * Records what is asked of the network and holds the callbacks until the test picks an outcome.
 * Requests are stored under the mutex; a completing call takes them out under the same mutex,
 * releases it and only then runs the callback through RaiseElsewhere. A callback can therefore
 * make a new request without blocking on the lock.
 */
#include "doubles/ScriptedAdSdk.h"

namespace zv {

void ScriptedAdSdk::Initialize(InitializationCallback onComplete)
{
    const std::lock_guard lock(mutex_);
    ++initializeCalls_;
    waitingInitialization_.push_back(std::move(onComplete));
}

std::shared_ptr<AdvertisingBannerView> ScriptedAdSdk::CreateBannerView(std::string_view adUnitId, AdSize size,
                                                                       AdPosition position)
{
    auto banner = std::make_shared<ScriptedAdBanner>(std::string(adUnitId), size, position);
    const std::lock_guard lock(mutex_);
    // The shared pointer kept here lets a test inspect a banner after the game has let go of it.
    banners_.push_back(banner);
    return banner;
}

void ScriptedAdSdk::LoadRewardedAd(std::string_view adUnitId, const AdRequest& /*request*/,
                                   RewardedLoadCallback onLoaded)
{
    const std::lock_guard lock(mutex_);
    // This list is a history that does not shrink, while the pending queue loses an entry with
    // each completed load.
    rewardedLoadUnits_.emplace_back(adUnitId);
    pendingLoads_.push_back({std::string(adUnitId), std::move(onLoaded)});
}

int ScriptedAdSdk::InitializeCalls() const
{
    const std::lock_guard lock(mutex_);
    return initializeCalls_;
}

bool ScriptedAdSdk::CompleteInitialization()
{
    std::vector<InitializationCallback> waiting;
    {
        const std::lock_guard lock(mutex_);
        // Swapped out whole, so an Initialize made from a callback waits for the next completion.
        waiting.swap(waitingInitialization_);
    }
    for (const InitializationCallback& callback : waiting) {
        RaiseElsewhere([&callback] { callback(AdInitializationStatus{true}); });
    }
    return !waiting.empty();
}

std::vector<std::string> ScriptedAdSdk::RewardedLoadUnits() const
{
    const std::lock_guard lock(mutex_);
    return rewardedLoadUnits_;
}

std::size_t ScriptedAdSdk::PendingLoads() const
{
    const std::lock_guard lock(mutex_);
    return pendingLoads_.size();
}

std::optional<ScriptedAdSdk::PendingLoad> ScriptedAdSdk::TakeNextLoad()
{
    const std::lock_guard lock(mutex_);
    if (pendingLoads_.empty()) {
        return std::nullopt;
    }
    // Moved out first, because pop_front destroys the entry.
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    return load;
}

std::shared_ptr<ScriptedAdRewarded> ScriptedAdSdk::FillNextLoad(std::string responseDescription)
{
    std::optional<PendingLoad> load = TakeNextLoad();
    if (!load) {
        return nullptr;
    }
    auto ad = std::make_shared<ScriptedAdRewarded>(load->adUnitId, std::move(responseDescription));
    // A filled load passes the advert and no error; the same advert is returned so the test can
    // raise its events.
    RaiseElsewhere([&] { load->onLoaded(ad, std::nullopt); });
    return ad;
}

bool ScriptedAdSdk::FailNextLoad(std::optional<std::string> error)
{
    std::optional<PendingLoad> load = TakeNextLoad();
    if (!load) {
        return false;
    }
    // Stays empty when no error is given, so the callback then receives neither an advert nor an
    // error.
    std::optional<AdError> reported;
    if (error) {
        reported = AdError{std::move(*error)};
    }
    RaiseElsewhere([&] { load->onLoaded(nullptr, reported); });
    return true;
}

std::vector<std::shared_ptr<ScriptedAdBanner>> ScriptedAdSdk::Banners() const
{
    const std::lock_guard lock(mutex_);
    return banners_;
}

// The caller blocks until `work` ends, so `work` must not wait for the calling thread. An
// exception leaving `work` would terminate the program.
std::thread::id ScriptedAdSdk::RaiseElsewhere(const std::function<void()>& work)
{
    std::thread::id id;
    std::thread thread([&] {
        id = std::this_thread::get_id();
        work();
    });
    // The join also orders the write of `id` before it is read below.
    thread.join();
    return id;
}

} // namespace zv
