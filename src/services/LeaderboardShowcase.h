#pragma once

#include "game/ProgressKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct BoardEntry;
class Dropdown;
class Image;
class LeaderboardClient;
class PreferenceStore;
class Text;
class TextInput;
class Transform;
class UiSystem;
struct Template;

// The leaderboard screen: stores the player's name and country, uploads the level count as the
// score and, two seconds after each submit, lists the top of the board with medals and insignia.
// It also owns the score-to-insignia mapping that the menu shows for the player.
class LeaderboardShowcase : public Component {
public:
    static constexpr std::size_t kMaxRows = 200;
    static constexpr float kLoadDelaySeconds = 2.0f;
    static constexpr std::size_t kCountryCount = 245;
    static constexpr std::string_view kBadgeName = "D-FOX+RIDER";

    LeaderboardShowcase();

    LeaderboardClient* dl = nullptr;
    Text* _playerScoreText = nullptr;
    // Carries a VerticalList; the rows are its children.
    Transform* _leaderboardParent = nullptr;
    // Row: own text = position; child 0 name, child 1 score, child 2 country text (its children 0-2
    // are the medal marks and 3 the badge, hidden), child 3 the insignia image.
    const Template* _leaderboardEntry = nullptr;
    TextInput* _playerUsernameInput = nullptr;
    Dropdown* countriesDropdown = nullptr;
    // Sprite names of the insignia, lowest rank first.
    std::vector<std::string> armyRanks;
    Image* playerRankImage = nullptr;
    std::string name;
    std::int32_t countryIndex = 0;
    std::vector<std::string> mCountries;

    void OnCreate() override;
    void OnStart() override;

    void Submit();
    void AddPlayerScore();
    // The insignia sprite for a score; empty when there are no insignia.
    const std::string& SetPlayerRank(std::int32_t playerScore) const;
    void Load();

private:
    Routine LoadData();
    void FillRow(Transform& row, std::size_t position, const BoardEntry& entry) const;

    PreferenceStore* prefs_ = nullptr;
    UiSystem* ui_ = nullptr;
    std::optional<ProgressKeys> keys_;
};

} // namespace zv
