#pragma once

#include "game/ProgressKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zv {

class AddressOpener;
class Input;
class PreferenceStore;
class SceneObject;
class Slider;

// Owns the back key of its scene: on counted uses the first press opens a rating panel, otherwise
// the key leaves (to the menu or out of the application). A confirmed rating at or above
// `oppenStoreMinVal` opens the store page. Its object's first child is the panel, and the panel's
// first child carries the rating slider.
class RateMechanics : public Component {
private:
    std::string appName;

public:
    float oppenStoreMinVal = 4.0f;
    // Period of the first request; at least 1.
    std::int32_t minUseCount = 2;

private:
    std::string appUrl;
    Ref<Slider> rateBar;
    float rate = 0.0f;
    bool rateOpened = false;
    std::int32_t useCount = 0;

public:
    bool gotoMenu = false;
    // The store's application-details address up to the identifier ("...details?id="), from the
    // build configuration; the application identifier completes it.
    std::string storePagePrefix;

    void OnCreate() override;
    void OnFrame() override;

    void OpenRatePanel();
    void Later();
    void RateOkay();

    const std::string& AppUrl() const { return appUrl; }

private:
    SceneObject* RatePanelObject() const;

    PreferenceStore* prefs_ = nullptr;
    const Input* input_ = nullptr;
    AddressOpener* opener_ = nullptr;
    std::optional<ProgressKeys> keys_;
};

} // namespace zv
