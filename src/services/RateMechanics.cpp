/*
 * Counts uses of the scene and decides what the back key does. OnCreate reads the stored count and
 * rating and advances the count, and OnFrame tests that count against two periodic rules before it
 * lets the key leave. RateOkay and Later close the panel; only RateOkay records an answer, which
 * moves later uses from the first rule to the second.
 */
#include "services/RateMechanics.h"

#include "game/SaturatingSum.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/addresses/AddressOpener.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace zv {

namespace {

// Rule 2 asks again after a rating below this, whatever opens the store page.
constexpr float kLowRating = 4.0f;

} // namespace

void RateMechanics::OnCreate()
{
    appName = engine().app.identifier;
    keys_.emplace(appName);
    prefs_ = engine().FindSystem<PreferenceStore>();
    input_ = engine().FindSystem<Input>();
    opener_ = engine().FindSystem<AddressOpener>();
    if (prefs_ == nullptr) {
        Log::Error("RateMechanics on object '" + object().name +
                   "': the engine has no PreferenceStore system; the uses and the rating are not kept");
    }

    // The slider is found by position alone, so the panel must stay the first child here, and the
    // slider's holder the first child of the panel.
    const SceneObject* panel = RatePanelObject();
    const Transform* sliderHolder = panel != nullptr ? panel->transform().Child(0) : nullptr;
    rateBar = sliderHolder != nullptr ? sliderHolder->object().GetComponent<Slider>() : nullptr;
    if (!rateBar) {
        Log::Error("RateMechanics on object '" + object().name +
                   "': expected the rating panel as its first child and a Slider on the panel's first child");
    }

    // The member keeps the count from before this use while the stored one moves on: the first use
    // sees 0 and stores 1.
    useCount = prefs_ != nullptr ? prefs_->GetInt(keys_->useCount) : 0;
    if (prefs_ != nullptr) {
        prefs_->SetInt(keys_->useCount, SaturatingSum(useCount, 1));
    }

    rate = prefs_ != nullptr ? prefs_->GetFloat(keys_->rate, 0.0f) : 0.0f;
    if (Slider* slider = rateBar.Get()) {
        slider->SetValue(rate);
    }

    if (storePagePrefix.empty()) {
        Log::Error("RateMechanics on object '" + object().name +
                   "': storePagePrefix is empty; set it from the configuration's storePagePrefix");
    }
    appUrl = storePagePrefix + appName;
}

void RateMechanics::OnFrame()
{
    if (engine().app.platform != Platform::Android || input_ == nullptr || !input_->KeyDown(Key::Back)) {
        return;
    }
    // The rules divide by the period; a period below 1 is taken as 1 rather than dividing by zero.
    const std::int32_t period = std::max(minUseCount, std::int32_t{1});
    const std::int32_t rated = prefs_ != nullptr ? prefs_->GetInt(keys_->rated) : 0;

    // First request, for players who have not confirmed a rating. With a period of 2 it fires at
    // counts 1, 3, 5, which are the second, fourth and sixth uses.
    if (useCount % period == period - 1 && rated != 1 && !rateOpened) {
        OpenRatePanel();
        return;
    }
    // Repeat request after a low rating, on a period one longer: with 2 it fires at counts 2, 5,
    // 8. The rating compared is the one loaded in OnCreate.
    if (useCount % (period + 1) == period && rated == 1 && rate < kLowRating && !rateOpened) {
        OpenRatePanel();
        return;
    }
    if (gotoMenu) {
        engine().LoadScene(0);
    } else {
        engine().Quit();
    }
}

void RateMechanics::OpenRatePanel()
{
    // Set even when the panel is missing, so the next press of the back key leaves instead of
    // asking again.
    rateOpened = true;
    if (SceneObject* panel = RatePanelObject()) {
        panel->SetActive(true);
    }
}

// Leaves the stored rated flag alone, so an unrated player is asked again on a later counted use.
void RateMechanics::Later()
{
    if (SceneObject* panel = RatePanelObject()) {
        panel->SetActive(false);
    }
}

void RateMechanics::RateOkay()
{
    if (SceneObject* panel = RatePanelObject()) {
        panel->SetActive(false);
    }
    const Slider* slider = rateBar.Get();
    // If the slider no longer exists the rating counts as 0 and is stored as such.
    const float value = slider != nullptr ? slider->Value() : 0.0f;
    if (prefs_ != nullptr) {
        prefs_->SetFloat(keys_->rate, value);
    }
    if (value >= oppenStoreMinVal) {
        if (opener_ != nullptr) {
            opener_->Open(appUrl);
        } else {
            Log::Error("RateMechanics: cannot open the store page: the engine has no AddressOpener system");
        }
    }
    // Recorded for every confirmed rating, whether or not the store page was opened.
    if (prefs_ != nullptr) {
        prefs_->SetInt(keys_->rated, 1);
    }
}

// Looked up afresh on each call; null when this object has no children, which callers check.
SceneObject* RateMechanics::RatePanelObject() const
{
    const Transform* first = transform().Child(0);
    return first != nullptr ? &first->object() : nullptr;
}

} // namespace zv
