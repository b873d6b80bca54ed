#pragma once

#include "game/ProgressKeys.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zv {

class Animator;
class PreferenceStore;
class SceneObject;
class Text;

// The level's scorekeeper and referee: counts kills against the target, times the level, decides
// win or loss, pays the win into the store and moves between scenes.
class UIManager : public Component {
public:
    static inline UIManager* Instance = nullptr;

    SceneObject* winPanel = nullptr;  // both panels are built hidden
    SceneObject* losePanel = nullptr;
    Text* rewardText = nullptr;
    Text* operationDurationText = nullptr;
    Text* killMessage = nullptr;  // carries an Animator with the state "Message"
    Text* killCount = nullptr;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    void AddKilledEnemy(bool headShot, std::string_view message);
    void SetShouldKillCount(std::int32_t shouldKill);
    void AddCollect(std::string_view tag);
    void LoseGame(std::string_view loseReason);
    void UpdateHealth(float health);
    void CollectReward();
    void GotoHome();
    void Retry(std::int32_t sceneNum);
    void NextLevel(std::int32_t sceneNum);

    std::int32_t EnemyCount() const { return enemyCount_; }
    std::int32_t ShouldKillCount() const { return shouldKillCount_; }
    // What the win paid into the balance, rewards included.
    std::int32_t Earning() const { return earning_; }
    float OperationDuration() const { return operationDuration_; }
    bool IsWon() const;
    bool IsLost() const;

    // "Time: MM:SS" with the fractions of minutes and seconds dropped.
    static std::string FormatDuration(float seconds);

private:
    void WinGame();
    void MultiplyEarning();
    // Adds `coins` to the balance, saturating, and returns how many were actually added.
    std::int32_t Bank(std::int32_t coins);
    void HideKillMessage();
    static bool Showing(const SceneObject* panel);

    std::int32_t enemyCount_ = 0;
    std::int32_t earning_ = 500;
    float operationDuration_ = 0.0f;
    std::int32_t shouldKillCount_ = 0;
    bool winPaid_ = false;
    PreferenceStore* prefs_ = nullptr;
    std::optional<ProgressKeys> keys_;
};

} // namespace zv
