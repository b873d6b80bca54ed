/*
 * Acts as an advert whose events the test raises by hand. Show displays nothing: it uses up the
 * one showing and stores the reward callback. The events do not depend on Show or on each other,
 * so the test chooses their order; only EarnReward needs a stored callback.
 */
#include "doubles/ScriptedAdRewarded.h"

#include "doubles/ScriptedAdSdk.h"

namespace zv {

ScriptedAdRewarded::ScriptedAdRewarded(std::string adUnitId, std::string responseDescription)
    : adUnitId_(std::move(adUnitId)), responseDescription_(std::move(responseDescription))
{
}

bool ScriptedAdRewarded::CanShowAd() const
{
    const std::lock_guard lock(mutex_);
    return showable_;
}

void ScriptedAdRewarded::Show(RewardCallback onUserEarnedReward)
{
    const std::lock_guard lock(mutex_);
    // A second Show is not refused: it is counted and its callback replaces the first.
    ++showCalls_;
    showable_ = false;
    onUserEarnedReward_ = std::move(onUserEarnedReward);
}

int ScriptedAdRewarded::ShowCalls() const
{
    const std::lock_guard lock(mutex_);
    return showCalls_;
}

void ScriptedAdRewarded::RecordImpression() const
{
    ScriptedAdSdk::RaiseElsewhere([this] { onAdImpressionRecorded.Raise(); });
}

void ScriptedAdRewarded::Click() const
{
    ScriptedAdSdk::RaiseElsewhere([this] { onAdClicked.Raise(); });
}

void ScriptedAdRewarded::Open() const
{
    ScriptedAdSdk::RaiseElsewhere([this] { onAdFullScreenContentOpened.Raise(); });
}

void ScriptedAdRewarded::Close() const
{
    ScriptedAdSdk::RaiseElsewhere([this] { onAdFullScreenContentClosed.Raise(); });
}

void ScriptedAdRewarded::FailToOpen(const std::string& error) const
{
    ScriptedAdSdk::RaiseElsewhere([this, &error] { onAdFullScreenContentFailed.Raise(AdError{error}); });
}

bool ScriptedAdRewarded::EarnReward() const
{
    RewardCallback callback;
    {
        const std::lock_guard lock(mutex_);
        // Copied, not moved, so the reward can be raised again, and called after the lock is
        // released, so the callback can use this advert's locking methods.
        callback = onUserEarnedReward_;
    }
    if (!callback) {
        return false;
    }
    ScriptedAdSdk::RaiseElsewhere([&callback] { callback(AdReward{"coins", 1.0}); });
    return true;
}

} // namespace zv
