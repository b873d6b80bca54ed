#pragma once

#include "game/ProgressKeys.h"
#include "platform/core/Component.h"
#include "platform/services/purchases/PurchaseStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class AddressOpener;
class Button;
class Image;
class LeaderboardShowcase;
class PreferenceStore;
class QualitySettings;
class SceneObject;
class Text;
class Toggle;
class Transform;
struct GunListScriptable;

// The main menu: a carousel over the gun catalogue with a spinning preview, buying guns and coins,
// the player's level and insignia, the Play control into a level, the settings toggles and the
// outbound links.
class MenuManager : public Component {
public:
    const GunListScriptable* gunList = nullptr;
    Transform* menuGunParent = nullptr;
    Text* gunNameTitle = nullptr;
    Text* gunType = nullptr;
    Text* bulletFireRite = nullptr;
    Text* menzil = nullptr;
    Text* bulletCount = nullptr;
    Image* gunFlagImage = nullptr;
    Button* playButton = nullptr;
    Button* rightButton = nullptr;
    Button* leftButton = nullptr;
    Button* unlockGun = nullptr;
    Text* gunPrice = nullptr;
    // Holds the price and the buy control; shown and parked only by moving it.
    SceneObject* gunLock = nullptr;
    SceneObject* shopPanel = nullptr;
    // One each per coin pack, in the order of PurchaseLedger::kCoinPacks.
    std::vector<Button*> packButtons;
    std::vector<Text*> packPrices;
    Text* shopStatus = nullptr;  // what became of the last purchase
    Text* bankText = nullptr;
    Text* levelText = nullptr;
    Image* rankImage = nullptr;
    LeaderboardShowcase* leaderboardShowCase = nullptr;
    Toggle* vibrateToggle = nullptr;
    Text* vibrateLabel = nullptr;  // reads "On" or "Off" with the toggle
    std::vector<Toggle*> qualityToggles;
    std::vector<Toggle*> hardnessToggles;

    // Addresses from the build configuration.
    std::string storePagePrefix;  // the application identifier is appended
    std::string privacyAddress;
    std::string feedbackAddress;  // with or without a leading "mailto:"
    std::string videoChannelAddress;

    static constexpr float kParkedLockHeight = 2000.0f;
    static constexpr std::string_view kFeedbackBody = "Zorvane";
    static constexpr std::int32_t kDefaultQuality = 2;
    static constexpr std::int32_t kDefaultHardness = ProgressKeys::kDefaultHardness;

    void OnCreate() override;
    void OnStart() override;

    void RightButton();
    void LefttButton();
    void UnlockGunWithCoin();
    // Adds coins earned in the menu (an advert's reward), saturating.
    void BuyMoney(std::int32_t amount);
    // Asks the store to sell the pack; its coins are credited when the store reports it paid.
    void BuyCoinPack(std::size_t pack);
    void AdWatchEarn();
    void PlayButton(std::int32_t scene);
    void ReadMoreAboutGun() {}

    void SetQuality(std::int32_t quality);
    void SetHardness(std::int32_t hardness);
    void SetVibration();
    void ShareApp() {}
    void RateApp();
    void Privacy();
    void Feedback();
    void Youtube();

    std::int32_t CurrentGunIndex() const { return currentGunIndex_; }
    std::int32_t BankAccount() const { return bankAccount_; }
    std::int32_t IsVibrating() const { return isVibrating_; }

    // Percent-escapes what may not stand in a URI (blanks, non-ASCII bytes, ...), keeping delimiters.
    static std::string EscapeUriString(std::string_view text);
    // A float in the shortest general form: 600 as "600", 0.25 as "0.25".
    static std::string FloatText(float value);

private:
    void GetAdMoney();
    void SettlePurchases();
    void AskPrices();
    void ShowPrices(const std::vector<StoreProduct>& products, const std::optional<std::string>& error);
    void OnPurchaseAnswer(const PurchaseResult& result);
    void ShowBalance();
    void ShowGun();
    void LeftRightButtons();
    void CheckLockStatus();
    bool IsLocked() const;
    void MoveLockTo(float height);
    void SetupQuality();
    void SetupHardness();
    void SetupVibration();
    void ShowVibration();
    // Switches exactly toggle `chosen` on, radio-style, without telling the toggles' listeners.
    static void ChooseToggle(const std::vector<Toggle*>& toggles, std::int32_t chosen);
    // The nearest index the toggles have; a scene with fewer toggles must not fail on old settings.
    static std::int32_t NearestToggle(const std::vector<Toggle*>& toggles, std::int32_t index);
    void sendEmail(std::string_view toEmail, std::string_view emailSubject, std::string_view emailBody);
    void OpenAddress(std::string_view address);

    std::int32_t currentGunIndex_ = 0;
    std::int32_t isVibrating_ = 0;
    std::int32_t bankAccount_ = 0;

    PreferenceStore* prefs_ = nullptr;
    QualitySettings* quality_ = nullptr;
    AddressOpener* opener_ = nullptr;
    PurchaseStore* store_ = nullptr;
    std::optional<ProgressKeys> keys_;
};

} // namespace zv
