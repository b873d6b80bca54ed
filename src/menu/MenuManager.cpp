/*
 * Runs the menu scene: OnCreate looks up the engine systems, and OnStart draws the first gun,
 * settles earlier purchases, asks for prices and restores the saved settings. Each change of gun
 * goes through ShowGun, which refreshes the labels, the preview model, the arrows and the lock
 * together. The balance lives in the preference store, and bankAccount_ is the copy the menu shows
 * and spends from, so a change has to reach both. Answers from the store and from adverts come
 * back through callbacks that hold a Ref to the menu and do nothing once it is gone.
 */
#include "menu/MenuManager.h"

#include "game/GameManager.h"
#include "game/GunListScriptable.h"
#include "game/SaturatingSum.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateRegistry.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/addresses/AddressOpener.h"
#include "services/AdBroker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "services/LeaderboardShowcase.h"
#include "services/PurchaseLedger.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zv {

namespace {

// Accepts null, as SetText does, so a scene may leave a control out and the callers need no test
// of their own.
void SetShown(Button* button, bool shown)
{
    if (button != nullptr) {
        button->object().SetActive(shown);
    }
}

void SetText(Text* text, std::string_view value)
{
    if (text != nullptr) {
        text->SetText(value);
    }
}

// Bytes of 0x80 and above match no range and get escaped one by one. '%' is not in the list
// either, so text that is already escaped is escaped again: "%20" becomes "%2520".
bool StaysInUri(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    constexpr std::string_view kUnreservedAndDelimiters = "-._~:/?#[]@!$&'()*+,;=";
    return kUnreservedAndDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

// Matches the scheme without regard to ASCII case, because sendEmail puts its own "mailto:" in
// front and it must not appear twice. The result is a view into the argument and lives no longer
// than it does.
std::string_view WithoutMailtoScheme(std::string_view address)
{
    constexpr std::string_view kScheme = "mailto:";
    if (address.size() < kScheme.size()) {
        return address;
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = address[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kScheme[i]) {
            return address;
        }
    }
    return address.substr(kScheme.size());
}

} // namespace

std::string MenuManager::EscapeUriString(std::string_view text)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, and the shift below would
        // index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (StaysInUri(byte)) {
            escaped.push_back(c);
        } else {
            // One byte becomes three characters: a blank, 0x20, gives "%20", and the two UTF-8
            // bytes 0xC3 0xA9 give "%C3%A9".
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 0x0f]);
        }
    }
    return escaped;
}

std::string MenuManager::FloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the string is built from the range that ends at
    // result.ptr.
    return std::string(buffer, result.ptr);
}

void MenuManager::OnCreate()
{
    prefs_ = engine().FindSystem<PreferenceStore>();
    quality_ = engine().FindSystem<QualitySettings>();
    opener_ = engine().FindSystem<AddressOpener>();
    store_ = engine().FindSystem<PurchaseStore>();
    // The keys depend on the application identifier, so they are built here; every later use of
    // keys_ relies on OnCreate having run.
    keys_.emplace(engine().app.identifier);
    if (prefs_ == nullptr) {
        Log::Error("MenuManager: the engine has no PreferenceStore system; add one before building the menu");
    }
}

void MenuManager::OnStart()
{
    // ShowBalance, IsLocked and the Setup methods use prefs_ unchecked, so this guard has to come
    // before all of them.
    if (prefs_ == nullptr || gunList == nullptr) {
        return;
    }
    // Stepping right and back draws gun 0 through ShowGun: with three guns the index goes 0, 1, 0.
    RightButton();
    LefttButton();

    // Runs once per installation's preferences: the marker is set here, so later starts keep the
    // quality the player chose.
    if (prefs_->GetInt(keys_->everUsed) == 0) {
        prefs_->SetInt(keys_->everUsed, 1);
        prefs_->SetInt(keys_->quality, kDefaultQuality);
    }

    // Also loads bankAccount_, which is 0 until then; spending or earning before this would work
    // from a balance of 0.
    SettlePurchases();
    AskPrices();

    const std::int32_t level = prefs_->GetInt(keys_->level);
    SetText(levelText, "Lvl." + std::to_string(level));
    if (rankImage != nullptr && leaderboardShowCase != nullptr) {
        rankImage->sprite = leaderboardShowCase->SetPlayerRank(level);
    }

    SetupQuality();
    SetupHardness();
    SetupVibration();
}

void MenuManager::RightButton()
{
    // The size is made signed before 1 is taken off, so an empty list gives -1 and returns here
    // instead of wrapping to a huge value.
    if (gunList == nullptr || currentGunIndex_ >= static_cast<std::int32_t>(gunList->guns.size()) - 1) {
        return;
    }
    ++currentGunIndex_;
    ShowGun();
}

void MenuManager::LefttButton()
{
    if (gunList == nullptr || currentGunIndex_ <= 0) {
        return;
    }
    --currentGunIndex_;
    ShowGun();
}

// Needs a gun list and an index inside it. The two step methods check both before they call.
void MenuManager::ShowGun()
{
    const GunScriptable& gun = gunList->guns[static_cast<std::size_t>(currentGunIndex_)];
    SetText(gunNameTitle, gun.gunName);
    SetText(gunType, "TYPE: " + gun.gunType);
    if (gunFlagImage != nullptr) {
        gunFlagImage->sprite = gun.originFlag;
    }
    SetText(bulletFireRite, "RATE: " + FloatText(gun.bulletFireRate));
    SetText(menzil, "RANGE: " + FloatText(gun.shootingRange));
    SetText(bulletCount, "MAGAZINE: " + std::to_string(gun.bulletCount));

    if (menuGunParent != nullptr) {
        // Skips a model already on its way out, so two steps in one frame still leave one model.
        for (Transform* child : menuGunParent->Children()) {
            if (!child->object().IsDestroying()) {
                engine().Destroy(child->object());
                // One model is added per call at most, so the first child still alive is the
                // previous preview and the search can end.
                break;
            }
        }
        if (gun.menuGan != nullptr) {
            Engine& e = engine();
            e.BeginBuild();
            SceneObject& model = gun.menuGan->build(e);
            // The model is attached between BeginBuild and EndBuild, so it already hangs under
            // menuGunParent when the build is closed.
            model.transform().SetParent(menuGunParent, false);
            e.EndBuild();
        }
    }

    LeftRightButtons();
    CheckLockStatus();
}

// With three guns, index 0 shows only the right arrow, index 1 shows both and index 2 only the
// left one.
void MenuManager::LeftRightButtons()
{
    const auto last = static_cast<std::int32_t>(gunList->guns.size()) - 1;
    if (currentGunIndex_ == 0) {
        SetShown(leftButton, false);
        SetShown(rightButton, true);
    } else {
        SetShown(leftButton, true);
        SetShown(rightButton, currentGunIndex_ != last);
    }
}

bool MenuManager::IsLocked() const
{
    const GunScriptable& gun = gunList->guns[static_cast<std::size_t>(currentGunIndex_)];
    // A price of 0 makes a gun free without any stored key. Other guns count as owned only when
    // their key holds exactly 1, the value UnlockGunWithCoin writes.
    return gun.gunPrice != 0 && prefs_->GetInt(keys_->GunKey(gun.gunCode)) != 1;
}

void MenuManager::MoveLockTo(float height)
{
    if (gunLock == nullptr) {
        return;
    }
    // Only the height changes; the other coordinates stay as the scene laid them out.
    Transform& lock = gunLock->transform();
    const Vec3 at = lock.LocalPosition();
    lock.SetLocalPosition({at.x, height, at.z});
    // A widget is placed by its rect, so the rect moves with it.
    if (UiRect* rect = gunLock->GetComponent<UiRect>()) {
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, height});
    }
}

// Play and the lock exclude each other. PlayButton takes the current index as it is, so hiding the
// control here is what ties playing to owning the gun.
void MenuManager::CheckLockStatus()
{
    if (IsLocked()) {
        SetShown(playButton, false);
        MoveLockTo(0.0f);
        SetText(gunPrice, std::to_string(gunList->guns[static_cast<std::size_t>(currentGunIndex_)].gunPrice));
    } else {
        MoveLockTo(kParkedLockHeight);
        SetShown(playButton, true);
    }
}

void MenuManager::UnlockGunWithCoin()
{
    if (prefs_ == nullptr || gunList == nullptr) {
        return;
    }
    const GunScriptable& gun = gunList->guns[static_cast<std::size_t>(currentGunIndex_)];
    // A balance equal to the price is enough. With 700 coins and a price of 500, 200 remain; with
    // 400, nothing is charged and the shop opens instead.
    if (bankAccount_ < gun.gunPrice) {
        if (shopPanel != nullptr) {
            shopPanel->SetActive(true);
        }
        return;
    }
    bankAccount_ -= gun.gunPrice;
    SetText(bankText, std::to_string(bankAccount_));
    prefs_->SetInt(keys_->bank, bankAccount_);
    prefs_->SetInt(keys_->GunKey(gun.gunCode), 1);
    // Brings the display to the unlocked state of CheckLockStatus without rebuilding the preview
    // model.
    MoveLockTo(kParkedLockHeight);
    SetShown(playButton, true);
}

void MenuManager::BuyMoney(std::int32_t amount)
{
    if (prefs_ == nullptr) {
        return;
    }
    // Adds to the cached balance and writes the sum back, so code that changes the stored balance
    // directly must call ShowBalance afterwards, or the next call here overwrites that change.
    bankAccount_ = SaturatingSum(bankAccount_, amount);
    prefs_->SetInt(keys_->bank, bankAccount_);
    SetText(bankText, std::to_string(bankAccount_));
}

void MenuManager::ShowBalance()
{
    bankAccount_ = prefs_->GetInt(keys_->bank);
    SetText(bankText, std::to_string(bankAccount_));
}

void MenuManager::SettlePurchases()
{
    // Purchases paid for in an earlier run that ended before they were credited come in here.
    if (store_ != nullptr) {
        // The ledger is handed the preference store and not bankAccount_, which is why the balance
        // is read back below.
        PurchaseLedger(*prefs_, *keys_).Settle(*store_);
    }
    ShowBalance();
}

void MenuManager::AskPrices()
{
    if (store_ == nullptr) {
        // An empty product list takes the ordinary path through ShowPrices, which marks each pack
        // unavailable and disables its button.
        ShowPrices({}, "no store on this device");
        return;
    }
    for (Text* price : packPrices) {
        SetText(price, "...");
    }
    store_->QueryProducts(PurchaseLedger::ProductIds(),
                          [self = Ref<MenuManager>(this)](std::vector<StoreProduct> products,
                                                          std::optional<std::string> error) {
                              if (MenuManager* menu = self.Get()) {
                                  menu->ShowPrices(products, error);
                              }
                          });
}

void MenuManager::ShowPrices(const std::vector<StoreProduct>& products, const std::optional<std::string>& error)
{
    for (std::size_t i = 0; i < PurchaseLedger::kCoinPacks.size(); ++i) {
        // Matched by id and not by position, so the store may answer in another order or leave
        // products out. A pack without a match cannot be bought.
        const auto sold = std::find_if(products.begin(), products.end(), [i](const StoreProduct& product) {
            return product.id == PurchaseLedger::kCoinPacks[i].productId;
        });
        const bool onSale = sold != products.end();
        // The price and button lists are bounded separately, as a scene may have fewer of either
        // than there are packs.
        if (i < packPrices.size()) {
            SetText(packPrices[i], onSale ? sold->price : "unavailable");
        }
        if (i < packButtons.size() && packButtons[i] != nullptr) {
            packButtons[i]->interactable = onSale;
        }
    }
    if (error) {
        SetText(shopStatus, "The store is unavailable: " + *error);
    }
}

void MenuManager::BuyCoinPack(std::size_t pack)
{
    if (store_ == nullptr || prefs_ == nullptr || pack >= PurchaseLedger::kCoinPacks.size()) {
        return;
    }
    SetText(shopStatus, "Waiting for the store...");
    // A menu gone by the answer leaves a completed purchase with the store, for the next menu to credit.
    const auto onAnswer = [self = Ref<MenuManager>(this)](const PurchaseResult& result) {
        if (MenuManager* menu = self.Get()) {
            menu->OnPurchaseAnswer(result);
        }
    };
    store_->Purchase(PurchaseLedger::kCoinPacks[pack].productId, onAnswer);
}

void MenuManager::OnPurchaseAnswer(const PurchaseResult& result)
{
    switch (result.outcome) {
    case PurchaseOutcome::Completed:
        // Credits through the ledger, the same path as at start-up, instead of adding coins here.
        // The number in the message is for display only and reads 0 when the product id is
        // unknown.
        SettlePurchases();
        SetText(shopStatus, "+" + std::to_string(PurchaseLedger::CoinsFor(result.purchase.productId).value_or(0)) +
                                " coins added");
        break;
    case PurchaseOutcome::Cancelled: SetText(shopStatus, "Purchase cancelled"); break;
    case PurchaseOutcome::Failed: SetText(shopStatus, "Purchase failed: " + result.error); break;
    }
}

void MenuManager::PlayButton(std::int32_t scene)
{
    // A static, so the choice outlives this menu. It is set before the scene change so that the
    // level can read it.
    GameManager::currentGun = currentGunIndex_;
    engine().LoadScene(scene);
}

std::int32_t MenuManager::NearestToggle(const std::vector<Toggle*>& toggles, std::int32_t index)
{
    // With three toggles, -1 gives 0 and 5 gives 2. An empty list also gives 0, which ChooseToggle
    // then does not use as an index.
    if (toggles.empty() || index < 0) {
        return 0;
    }
    const auto last = static_cast<std::int32_t>(toggles.size()) - 1;
    return index > last ? last : index;
}

// `chosen` must come from NearestToggle for the same list, since it is used as an index without a
// check, and the entries must not be null.
void MenuManager::ChooseToggle(const std::vector<Toggle*>& toggles, std::int32_t chosen)
{
    for (Toggle* toggle : toggles) {
        toggle->SetIsOnWithoutNotify(false);
    }
    if (!toggles.empty()) {
        toggles[static_cast<std::size_t>(chosen)]->SetIsOnWithoutNotify(true);
    }
}

// Going through SetQuality also repairs an old setting: a stored 5 with three toggles is shown,
// saved and applied as 2.
void MenuManager::SetupQuality() { SetQuality(prefs_->GetInt(keys_->quality, kDefaultQuality)); }

void MenuManager::SetupHardness() { SetHardness(prefs_->GetInt(keys_->hardness, kDefaultHardness)); }

void MenuManager::SetupVibration()
{
    // Only 1 means on; any other stored value is labelled as off.
    isVibrating_ = prefs_->GetInt(keys_->vibration);
    if (isVibrating_ == 1 && vibrateToggle != nullptr) {
        vibrateToggle->SetIsOnWithoutNotify(true);
    }
    ShowVibration();
}

void MenuManager::ShowVibration() { SetText(vibrateLabel, isVibrating_ == 1 ? "On" : "Off"); }

void MenuManager::SetQuality(std::int32_t quality)
{
    if (prefs_ == nullptr) {
        return;
    }
    const std::int32_t chosen = NearestToggle(qualityToggles, quality);
    ChooseToggle(qualityToggles, chosen);
    prefs_->SetInt(keys_->quality, chosen);
    if (quality_ != nullptr) {
        quality_->SetLevel(chosen);
    }
}

void MenuManager::SetHardness(std::int32_t hardness)
{
    if (prefs_ == nullptr) {
        return;
    }
    const std::int32_t chosen = NearestToggle(hardnessToggles, hardness);
    ChooseToggle(hardnessToggles, chosen);
    prefs_->SetInt(keys_->hardness, chosen);
}

void MenuManager::SetVibration()
{
    if (prefs_ == nullptr || vibrateToggle == nullptr) {
        return;
    }
    // Reads the toggle instead of flipping the old value, so the setting cannot drift away from
    // what the player sees.
    isVibrating_ = vibrateToggle->IsOn() ? 1 : 0;
    prefs_->SetInt(keys_->vibration, isVibrating_);
    ShowVibration();
}

void MenuManager::OpenAddress(std::string_view address)
{
    if (opener_ != nullptr) {
        opener_->Open(address);
    }
}

void MenuManager::RateApp() { OpenAddress(storePagePrefix + engine().app.identifier); }

void MenuManager::Privacy() { OpenAddress(privacyAddress); }

void MenuManager::Youtube() { OpenAddress(videoChannelAddress); }

void MenuManager::Feedback() { sendEmail(WithoutMailtoScheme(feedbackAddress), "", kFeedbackBody); }

// Escapes the subject and the body but takes toEmail as it is. An empty subject still leaves
// "?subject=" in the address, so the body can always follow with "&body=".
void MenuManager::sendEmail(std::string_view toEmail, std::string_view emailSubject, std::string_view emailBody)
{
    const std::string subject = EscapeUriString(emailSubject);
    const std::string body = EscapeUriString(emailBody);
    std::string address = "mailto:";
    address.append(toEmail).append("?subject=").append(subject).append("&body=").append(body);
    OpenAddress(address);
}

void MenuManager::AdWatchEarn()
{
    if (AdBroker::Instance == nullptr) {
        return;
    }
    // The coins are paid in the callback and not when the advert is requested.
    AdBroker::Instance->ShowRewardedAd([self = Ref<MenuManager>(this)] {
        if (MenuManager* menu = self.Get()) {
            menu->GetAdMoney();
        }
    });
}

// Going through BuyMoney makes the reward saturate and reach the store and the label: 1200 coins
// become 1700.
void MenuManager::GetAdMoney() { BuyMoney(500); }

} // namespace zv
