/*
 * Counts kills and time, decides whether the level is won or lost, and banks the coins.
 * AddKilledEnemy calls WinGame when the count meets the target, which SetShouldKillCount must have
 * set beforehand; UpdateHealth calls LoseGame once health reaches zero. The panels double as
 * state: IsWon and IsLost read whether they are active, and neither ending starts while the
 * other's panel shows. OnCreate must run first, since it builds the preference keys.
 */
#include "level/UIManager.h"

#include "level/InteractionController.h"
#include "level/RewardedAdverts.h"
#include "game/SaturatingSum.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace zv {

void UIManager::OnCreate()
{
    Instance = this;
    prefs_ = engine().FindSystem<PreferenceStore>();
    keys_.emplace(engine().app.identifier);
}

void UIManager::OnDestroy()
{
    if (Instance == this) {
        Instance = nullptr;
    }
}

void UIManager::OnFrame() { operationDuration_ += engine().clock.deltaTime; }

void UIManager::SetShouldKillCount(std::int32_t shouldKill) { shouldKillCount_ = shouldKill; }

void UIManager::AddKilledEnemy(bool headShot, std::string_view message)
{
    if (headShot && killMessage != nullptr) {
        killMessage->SetText(message);
        if (Animator* animator = killMessage->object().GetComponent<Animator>()) {
            animator->Play("Message");
        }
    }
    ++enemyCount_;
    if (killCount != nullptr) {
        killCount->SetText(std::to_string(enemyCount_) + "/" + std::to_string(shouldKillCount_));
    }
    if (enemyCount_ == shouldKillCount_) {
        WinGame();
    }
}

void UIManager::AddCollect(std::string_view /*tag*/)
{
    if (enemyCount_ == shouldKillCount_) {
        WinGame();
    }
}

bool UIManager::Showing(const SceneObject* panel) { return panel != nullptr && panel->ActiveSelf(); }

bool UIManager::IsWon() const { return Showing(winPanel); }

bool UIManager::IsLost() const { return Showing(losePanel); }

std::string UIManager::FormatDuration(float seconds)
{
    // Rounds down and treats negative time as zero. 125.9 seconds reads 02:05, and as there is no
    // hours field, 3725 seconds reads 62:05.
    const auto whole = static_cast<long>(std::floor(std::max(seconds, 0.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "Time: %02ld:%02ld", whole / 60, whole % 60);
    return text;
}

void UIManager::WinGame()
{
    // A level pays and counts its win once, whatever calls this again.
    if (Showing(losePanel) || winPaid_) {
        return;
    }
    winPaid_ = true;
    if (prefs_ != nullptr) {
        prefs_->SetInt(keys_->level, SaturatingSum(prefs_->GetInt(keys_->level), 1));
    }
    if (operationDurationText != nullptr) {
        operationDurationText->SetText(FormatDuration(operationDuration_));
    }
    // earning_ becomes what the bank accepted, so the panel and a later MultiplyEarning work from
    // the paid amount.
    earning_ = Bank(earning_);
    if (rewardText != nullptr) {
        rewardText->SetText("Earned " + std::to_string(earning_));
    }
    HideKillMessage();
    if (winPanel != nullptr) {
        winPanel->SetActive(true);
    }
}

void UIManager::HideKillMessage()
{
    // The end panels speak for themselves; a head shot's message must not lie over them.
    if (killMessage != nullptr) {
        killMessage->object().SetActive(false);
    }
}

void UIManager::LoseGame(std::string_view /*loseReason*/)
{
    // A win stands: health reaching zero after the win panel is up changes nothing.
    if (Showing(winPanel)) {
        return;
    }
    HideKillMessage();
    if (losePanel != nullptr) {
        losePanel->SetActive(true);
    }
}

void UIManager::UpdateHealth(float health)
{
    if (InteractionController* player = InteractionController::Instance; player != nullptr && player->healthbar) {
        player->healthbar->SetValue(health);
    }
    if (health <= 0.0f && !Showing(losePanel)) {
        LoseGame("Died by Attack!");
    }
}

void UIManager::CollectReward()
{
    if (RewardedAdverts::Instance == nullptr) {
        return;
    }
    // The advert may end after this level is gone; the reward then finds nothing to pay.
    RewardedAdverts::Instance->ShowRewardedAd([self = Ref<UIManager>(this)] {
        if (UIManager* outcome = self.Get()) {
            outcome->MultiplyEarning();
        }
    });
}

void UIManager::MultiplyEarning()
{
    // WinGame has already banked the single amount, so only the difference is paid here: with 50
    // earned, tripled is 150, 100 more is banked and the panel shows 150.
    const std::int32_t tripled = SaturatingProduct(earning_, 3);
    earning_ += Bank(tripled - earning_);
    if (rewardText != nullptr) {
        rewardText->SetText("Earned " + std::to_string(earning_));
    }
}

std::int32_t UIManager::Bank(std::int32_t coins)
{
    // With no store the full amount counts as paid, so the panel still shows the earnings.
    if (prefs_ == nullptr) {
        return coins;
    }
    // A balance at the top takes only what fits, and the panel shows what was paid.
    const std::int32_t before = prefs_->GetInt(keys_->bank);
    const std::int32_t after = SaturatingSum(before, coins);
    prefs_->SetInt(keys_->bank, after);
    // The difference is the amount truly added: if only 40 of 100 coins fit, the result is 40.
    return after - before;
}

// Scene 0 is also what PauseController::Home loads, so the two must change together.
void UIManager::GotoHome() { engine().LoadScene(0); }

void UIManager::Retry(std::int32_t sceneNum) { engine().LoadScene(sceneNum); }

void UIManager::NextLevel(std::int32_t sceneNum) { engine().LoadScene(sceneNum); }

} // namespace zv
