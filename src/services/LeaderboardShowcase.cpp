/*
 * Runs the leaderboard screen from stored preferences and the board service. OnCreate has to come
 * first, since it builds the preference keys that the other methods dereference. OnStart restores
 * name and country into the widgets and, for a returning player, goes straight on to Submit.
 * Submit saves and uploads what the widgets hold, then starts a delayed routine that ends in Load.
 * Load throws away the old rows and builds new ones from the template, with FillRow writing each
 * entry into its row. Missing widgets or systems are skipped, so the rest of the screen keeps
 * working.
 */
#include "services/LeaderboardShowcase.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/leaderboard/BoardEntry.h"
#include "platform/services/leaderboard/LeaderboardClient.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiSystem.h"
#include "services/RankInsignia.h"

#include <array>
#include <string_view>

namespace zv {

namespace {

// The stored country index points into this order, so it must never be re-sorted.
constexpr std::array<std::string_view, LeaderboardShowcase::kCountryCount> kCountries = {
    "Select Country",
    "Afghanistan", "Åland Islands", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "Antigua and Barbuda",
    "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh",
    "Barbados",
    "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia", "Bosnia and Herzegovina", "Botswana",
    "Bouvet Island",
    "Brazil", "British Indian Ocean Territory", "Brunei Darussalam", "Bulgaria", "Burkina Faso", "Burundi",
    "Cambodia", "Cameroon", "Canada", "Cape Verde",
    "Cayman Islands", "Central African Republic", "Chad", "Chile", "China", "Christmas Island",
    "Cocos (Keeling) Islands", "Colombia", "Comoros", "Congo",
    "Congo, The Democratic Republic of The", "Cook Islands", "Costa Rica", "Cote D'ivoire", "Croatia", "Cuba",
    "Curaçao", "Cyprus", "Czech Republic", "Denmark",
    "Djibouti", "Dominica", "Dominican Republic", "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea",
    "Estonia", "Ethiopia",
    "Falkland Islands (Malvinas)", "Faroe Islands", "Fiji", "Finland", "France", "French Guiana", "French Polynesia",
    "French Southern Territories", "Gabon", "Gambia",
    "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala",
    "Guernsey", "Guinea", "Guinea-bissau", "Guyana", "Haiti", "Heard Island and Mcdonald Islands",
    "Holy See (Vatican City State)", "Honduras", "Hong Kong", "Hungary",
    "Iceland", "India", "Indonesia", "Iran, Islamic Republic of", "Iraq", "Ireland", "Isle of Man", "Israel", "Italy",
    "Jamaica",
    "Japan", "Jersey", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "Korea, Democratic People's Republic of",
    "Korea, Republic of", "Kuwait", "Kyrgyzstan",
    "Lao People's Democratic Republic", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libyan Arab Jamahiriya",
    "Liechtenstein", "Lithuania", "Luxembourg", "Macao",
    "Macedonia, The Former Yugoslav Republic of", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "Marshall Islands", "Martinique", "Mauritania",
    "Mauritius", "Mayotte", "Mexico", "Micronesia, Federated States of", "Moldova, Republic of", "Monaco", "Mongolia",
    "Montenegro", "Montserrat", "Morocco",
    "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands", "New Caledonia", "New Zealand", "Nicaragua",
    "Niger",
    "Nigeria", "Niue", "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman", "Pakistan", "Palau",
    "Palestinian Territory, Occupied", "Panama",
    "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal", "Puerto Rico", "Qatar",
    "Reunion",
    "Romania", "Russia", "Rwanda", "Saint Helena", "Saint Kitts and Nevis", "Saint Lucia", "Saint Pierre and Miquelon",
    "Saint Vincent and The Grenadines", "Samoa", "San Marino",
    "Sao Tome and Principe", "Saudi Arabia", "Senegal", "Serbia", "Seychelles", "Sierra Leone", "Singapore", "Slovakia",
    "Slovenia", "Solomon Islands",
    "Somalia", "South Africa", "South Georgia and The South Sandwich Islands", "Spain", "Sri Lanka", "Sudan",
    "Suriname", "Svalbard and Jan Mayen", "Eswatini", "Sweden",
    "Switzerland", "Syrian Arab Republic", "Taiwan (ROC)", "Tajikistan", "Tanzania, United Republic of", "Thailand",
    "Timor-leste", "Togo", "Tokelau", "Tonga",
    "Trinidad and Tobago", "Tunisia", "Turkey", "Turkmenistan", "Turks and Caicos Islands", "Tuvalu", "Uganda",
    "Ukraine", "United Arab Emirates", "United Kingdom",
    "United States", "United States Minor Outlying Islands", "Uruguay", "Uzbekistan", "Vanuatu", "Venezuela",
    "Vietnam", "Virgin Islands, British", "Virgin Islands, U.S.", "Wallis and Futuna",
    "Western Sahara", "Yemen", "Zambia", "Zimbabwe",
};

// Medal marks 0..2 sit on the country text; first place shows all three, second two, third one.
constexpr std::size_t kMedalMarks = 3;
// The badge follows the three medal marks, so it moves if kMedalMarks changes.
constexpr std::size_t kBadgeChild = 3;

// Quietly does nothing when the node is absent or carries no Text, so FillRow can pass child
// lookups on unchecked.
void SetText(Transform* node, std::string_view value)
{
    if (node == nullptr) {
        return;
    }
    if (Text* text = node->object().GetComponent<Text>()) {
        text->SetText(value);
    }
}

void Show(Transform* node, bool shown)
{
    if (node != nullptr) {
        node->object().SetActive(shown);
    }
}

// Gives the form of a name used for display: "D-FOX+RIDER" becomes "D-FOX RIDER". It works on a
// copy, so the entry keeps its pluses for comparisons.
std::string WithBlanksForPluses(std::string_view name)
{
    std::string shown(name);
    for (char& c : shown) {
        if (c == '+') {
            c = ' ';
        }
    }
    return shown;
}

} // namespace

// The names are copied into std::string because the dropdown takes a span of strings.
// kCountryCount has to match the table: too many names do not compile, while too few leave blank
// entries at the end.
LeaderboardShowcase::LeaderboardShowcase() : mCountries(kCountries.begin(), kCountries.end()) {}

void LeaderboardShowcase::OnCreate()
{
    prefs_ = engine().FindSystem<PreferenceStore>();
    ui_ = engine().FindSystem<UiSystem>();
    // Filled even without a preference store. Later code reaches through keys_ without checking
    // it, which is valid only once this has run.
    keys_.emplace(engine().app.identifier);
    if (prefs_ == nullptr) {
        Log::Error("LeaderboardShowcase: the engine has no PreferenceStore system; add one before building the menu");
    }
}

// The order matters: Submit reads the widgets back and saves what it finds, so the dropdown must
// show the stored country before Submit is called.
void LeaderboardShowcase::OnStart()
{
    dl = engine().FindSystem<LeaderboardClient>();
    if (dl == nullptr) {
        Log::Error("LeaderboardShowcase: the engine has no LeaderboardClient system; the board stays empty");
    }
    if (prefs_ != nullptr) {
        name = prefs_->GetString(keys_->user);
        countryIndex = prefs_->GetInt(keys_->countryIndex);
    }
    if (countriesDropdown != nullptr) {
        // Options go in before the value is set, because the stored index refers to this list.
        countriesDropdown->ClearOptions();
        countriesDropdown->AddOptions(std::span<const std::string>(mCountries));
        countriesDropdown->SetValueWithoutNotify(countryIndex);
    }
    // A returning player is submitted again on every start, which uploads the current level and
    // brings up the board. Without a stored name the board is not loaded until Submit is called
    // from elsewhere.
    if (!name.empty() && _playerUsernameInput != nullptr) {
        _playerUsernameInput->SetTextWithoutNotify(name);
        Submit();
    }
    AddPlayerScore();
}

// An empty name skips saving and uploading, but the board is still reloaded at the end.
void LeaderboardShowcase::Submit()
{
    const std::string typed = _playerUsernameInput != nullptr ? _playerUsernameInput->CurrentText() : std::string();
    if (!typed.empty() && prefs_ != nullptr) {
        const std::int32_t level = prefs_->GetInt(keys_->level);
        // Without a dropdown the choice falls back to index 0, the "Select Country" entry, and
        // that text is saved and uploaded as the country.
        const int selected = countriesDropdown != nullptr ? countriesDropdown->Value() : 0;
        // The index must lie in 0..kCountryCount - 1. Anything else makes at() throw
        // std::out_of_range, including a negative value, which turns into a huge one in the cast.
        const std::string& country = mCountries.at(static_cast<std::size_t>(selected));
        prefs_->SetString(keys_->user, typed);
        prefs_->SetString(keys_->country, country);
        prefs_->SetInt(keys_->countryIndex, selected);
        if (dl != nullptr) {
            dl->Upload(typed, level, 0, country);
        }
    }
    StartRoutine(LoadData());
}

// A coroutine: it suspends for the delay and calls Load when resumed, so Submit returns before the
// board is read. The wait is a fixed time and does not depend on the upload's outcome.
Routine LeaderboardShowcase::LoadData()
{
    co_await WaitSeconds{kLoadDelaySeconds};
    Load();
}

// Reads the stored level, or takes 0 without a preference store, and shows it both as a number and
// as an insignia.
void LeaderboardShowcase::AddPlayerScore()
{
    const std::int32_t level = prefs_ != nullptr ? prefs_->GetInt(keys_->level) : 0;
    if (_playerScoreText != nullptr) {
        _playerScoreText->SetText("Your score: " + std::to_string(level));
    }
    if (playerRankImage != nullptr) {
        playerRankImage->sprite = SetPlayerRank(level);
    }
}

const std::string& LeaderboardShowcase::SetPlayerRank(std::int32_t playerScore) const
{
    // The method returns a reference, so the empty result needs an object that outlives the call.
    // References to real insignia stay valid only while armyRanks is not changed.
    static const std::string kNone;
    // With five insignia, score 12 gives 12 / 5 = 2 and so the third sprite; score 40 gives 8,
    // which is held at the last index, 4.
    const int index = RankInsignia::Index(playerScore, armyRanks.size());
    return index < 0 ? kNone : armyRanks[static_cast<std::size_t>(index)];
}

// Rebuilds the whole list instead of updating rows. Without a client the entry list is empty, so
// the old rows are cleared and none replace them.
void LeaderboardShowcase::Load()
{
    if (_leaderboardParent == nullptr || _leaderboardEntry == nullptr) {
        return;
    }
    const std::vector<BoardEntry> entries = dl != nullptr ? dl->ListBoard() : std::vector<BoardEntry>{};

    // Switched off as well as destroyed, so the list lays out only the new rows in this frame.
    for (Transform* old : _leaderboardParent->Children()) {
        old->object().SetActive(false);
        engine().Destroy(old->object());
    }

    Engine& e = engine();
    std::size_t position = 0;
    for (const BoardEntry& entry : entries) {
        // Here position still equals the number of rows already built, so exactly kMaxRows rows
        // are allowed before the loop stops.
        if (position == kMaxRows) {
            break;
        }
        // Raised before the row is filled, so places count from 1, as FillRow's medal rule
        // expects.
        ++position;
        e.BeginBuild();
        SceneObject& row = _leaderboardEntry->build(e);
        row.transform().SetParent(_leaderboardParent, false);
        e.EndBuild();
        FillRow(row.transform(), position, entry);
    }
    // Marked once after all rows are replaced, not per row. This also runs when the new list is
    // empty, since old rows were still removed.
    if (ui_ != nullptr) {
        ui_->MarkStructureDirty();
    }
}

// The child numbers are a contract with the row template: reordering its children puts values in
// the wrong places without any error.
void LeaderboardShowcase::FillRow(Transform& row, std::size_t position, const BoardEntry& entry) const
{
    SetText(&row, std::to_string(position) + ". ");
    SetText(row.Child(0), WithBlanksForPluses(entry.name));
    SetText(row.Child(1), std::to_string(entry.score));
    Transform* country = row.Child(2);
    SetText(country, entry.shortText);
    if (country != nullptr) {
        for (std::size_t mark = 0; mark < kMedalMarks; ++mark) {
            // Place 1 passes for marks 0, 1 and 2, place 2 for marks 1 and 2, and place 3 for mark
            // 2 alone. From place 4 on the first condition hides all three.
            const bool shown = position <= kMedalMarks && mark + 1 >= position;
            Show(country->Child(mark), shown);
        }
        // Compares the name as the board delivers it, with its plus sign; the displayed form with
        // a blank would never match kBadgeName.
        Show(country->Child(kBadgeChild), entry.name == kBadgeName);
    }
    if (Transform* insignia = row.Child(3)) {
        if (Image* image = insignia->object().GetComponent<Image>()) {
            // Uses the same mapping as the player's own insignia, so equal scores show equal
            // ranks.
            image->sprite = SetPlayerRank(entry.score);
        }
    }
}

} // namespace zv
