/*
 * Follows the leaderboard screen from a typed name and chosen country, through the stored
 * preferences and the upload, to the rows built from the board's answer. Most tests use MenuWorld
 * with a fake client, give it board text and step game time past the two seconds between a submit
 * and the rebuild. The fixture tests near the end use HttpLeaderboardClient against a board
 * service in this process, so real time has to pass too. The row helpers find texts and images by
 * child position and therefore depend on the order of nodes in a row.
 */
#include "MenuWorld.h"

#include "boardservice/BoardServer.h"
#include "boardservice/BoardStore.h"
#include "support/InProcessBoard.h"
#include "platform/core/Log.h"
#include "platform/services/leaderboard/NameRule.h"
#include "platform/services/leaderboard/HttpLeaderboardClient.h"
#include "platform/services/leaderboard/UploadAddress.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalList.h"
#include "services/RankInsignia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace zv::test {
namespace {

using namespace std::chrono_literals;

// The live rows of the list (old rows are switched off as they go).
std::vector<Transform*> Rows(const LeaderboardShowcase& board)
{
    // The pointers belong to the current list, so tests fetch the rows again after a load.
    std::vector<Transform*> rows;
    for (Transform* row : board._leaderboardParent->Children()) {
        if (row->object().ActiveSelf() && !row->object().IsDestroying()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Returns a reference into the Text component, valid only while that node lives. Called on a row
// itself it gives the position label; children 0, 1 and 2 give name, score and country.
const std::string& TextAt(Transform* node) { return node->object().GetComponent<Text>()->text; }

// The medals are the first three children of the country node. First place shows three, second
// place the last two, third place only the last, and later places none.
std::vector<bool> Medals(Transform* row)
{
    Transform* country = row->Child(2);
    return {country->Child(0)->object().ActiveSelf(), country->Child(1)->object().ActiveSelf(),
            country->Child(2)->object().ActiveSelf()};
}

bool Badge(Transform* row) { return row->Child(2)->Child(3)->object().ActiveSelf(); }

const std::string& Insignia(Transform* row) { return row->Child(3)->object().GetComponent<Image>()->sprite; }

TEST(RankInsignia, ScoreStepsOfFiveCappedAtTheLast)
{
    struct Case {
        std::int32_t score;
        int index;
    };
    // The index is the score divided by five, held between 0 and the last insignia: 47 gives 9,
    // while 50 would give 10 and is capped at 9. Negative scores end at 0, including -5, whose
    // quotient is -1.
    for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{47, 9}, Case{49, 9}, Case{50, 9}, Case{1000, 9},
                         Case{-4, 0}, Case{-5, 0}, Case{-1000, 0}}) {
        EXPECT_EQ(RankInsignia::Index(c.score, 10), c.index) << c.score;
    }
    // With one insignia, 12 / 5 = 2 is capped at 0; with none there is no valid index and the
    // answer is -1.
    EXPECT_EQ(RankInsignia::Index(12, 1), 0);
    EXPECT_EQ(RankInsignia::Index(12, 0), -1);
}

TEST(LeaderboardScreen, SetPlayerRankWithTenInsignia)
{
    MenuWorld world;
    world.Start();
    const LeaderboardShowcase& board = world.Board();
    ASSERT_EQ(board.armyRanks.size(), 10u);
    // Sprite names count from one while indices count from zero, so score 5 has index 1 and shows
    // rank_02.
    EXPECT_EQ(board.SetPlayerRank(0), "rank_01");
    EXPECT_EQ(board.SetPlayerRank(4), "rank_01");
    EXPECT_EQ(board.SetPlayerRank(5), "rank_02");
    EXPECT_EQ(board.SetPlayerRank(49), "rank_10");
    EXPECT_EQ(board.SetPlayerRank(1000), "rank_10");
}

// The committed list: the placeholder, then the countries in the order stored indices refer to.
std::vector<std::string> CommittedCountries()
{
    // A file that cannot be opened yields an empty list, which the size check in
    // CountriesInTheirStoredOrder reports.
    std::ifstream file(std::filesystem::path(ZORVANE_MENU_TEST_DATA) / "countries.txt");
    std::vector<std::string> countries;
    for (std::string line; std::getline(file, line);) {
        countries.push_back(line);
    }
    return countries;
}

// The chosen country is stored as a bare index, so inserting or moving an entry would give players
// with a saved choice a different country.
TEST(LeaderboardScreen, CountriesInTheirStoredOrder)
{
    const std::vector<std::string> committed = CommittedCountries();
    ASSERT_EQ(committed.size(), LeaderboardShowcase::kCountryCount);
    const LeaderboardShowcase board;
    ASSERT_EQ(board.mCountries.size(), committed.size());
    for (std::size_t i = 0; i < committed.size(); ++i) {
        EXPECT_EQ(board.mCountries[i], committed[i]) << "index " << i;
    }
}

TEST(LeaderboardScreen, FirstRunUploadsNothingAndBuildsNoRows)
{
    MenuWorld world;
    world.SetInt("Level", 7);
    world.Start();
    // Longer than the two-second rebuild delay, so the empty list below means that no rebuild was
    // pending.
    world.Seconds(3.0f);
    LeaderboardShowcase& board = world.Board();
    EXPECT_EQ(board.countriesDropdown->Options(), CommittedCountries());
    EXPECT_EQ(board.countriesDropdown->CaptionString(), "Select Country");
    EXPECT_EQ(board._playerUsernameInput->CurrentText(), "");
    EXPECT_TRUE(world.fakeBoard->Uploads().empty());
    EXPECT_TRUE(Rows(board).empty());
    EXPECT_EQ(board._playerScoreText->text, "Your score: 7");
    // Level 7 is the score here, and 7 / 5 = 1 selects the second insignia.
    EXPECT_EQ(board.playerRankImage->sprite, "rank_02");
}

TEST(LeaderboardScreen, SubmitWithoutACountryStoresThePlaceholder)
{
    MenuWorld world;
    world.SetInt("Level", 3);
    world.Start();
    LeaderboardShowcase& board = world.Board();
    // Both characters are separators, "/" in the upload address and "|" in the board text. The
    // preference and the client call keep the name as typed; UploadAddress::Build is what removes
    // them.
    board._playerUsernameInput->SetText("A/n|n");
    world.ButtonNamed("LeaderboardButton").Click();
    world.ButtonNamed("Submit").Click();

    EXPECT_EQ(world.String("User"), "A/n|n");
    EXPECT_EQ(world.String("Country"), "Select Country");
    EXPECT_EQ(world.Int("CountryIndex"), 0);
    // A value of 0 could also be a default, so this checks that the key was really written.
    EXPECT_TRUE(world.Stored("CountryIndex"));
    ASSERT_EQ(world.fakeBoard->Uploads().size(), 1u);
    const FakeLeaderboardClient::UploadCall& call = world.fakeBoard->Uploads()[0];
    EXPECT_EQ(call.score, 3);
    EXPECT_EQ(call.seconds, 0);
    EXPECT_EQ(call.shortText, "Select Country");
    // What travels: the name without "/" and "|".
    EXPECT_EQ(UploadAddress::Build("http://b/", "c", call.name, call.score, call.seconds, call.shortText),
              "http://b/c/add-pipe/Ann/3/0/Select%20Country");
}

TEST(LeaderboardScreen, StoredNameAndCountryAreUploadedAtStart)
{
    MenuWorld world;
    world.SetString("User", "Kit");
    world.SetInt("CountryIndex", 75);
    world.SetInt("Level", 4);
    // The preferences have to be set before this call, which reads them and uploads without a
    // click. The country name is derived from index 75 and then stored as text as well.
    world.Start();
    LeaderboardShowcase& board = world.Board();
    EXPECT_EQ(board._playerUsernameInput->CurrentText(), "Kit");
    EXPECT_EQ(board.countriesDropdown->CaptionString(), "France");
    ASSERT_EQ(world.fakeBoard->Uploads().size(), 1u);
    EXPECT_EQ(world.fakeBoard->Uploads()[0].shortText, "France");
    EXPECT_EQ(world.String("Country"), "France");
}

TEST(LeaderboardScreen, EmptyNameStillRebuildsTheListTwoSecondsLater)
{
    MenuWorld world;
    world.Start();
    world.fakeBoard->SetBoardText("Ann|5|0|Chad|d\n");
    world.ButtonNamed("LeaderboardButton").Click();
    world.ButtonNamed("Submit").Click();
    EXPECT_TRUE(world.fakeBoard->Uploads().empty());
    EXPECT_FALSE(world.Stored("User"));
    // The two steps, to 1.9 and then 2.1 seconds, enclose the two-second delay from both sides.
    world.Seconds(1.9f);
    EXPECT_TRUE(Rows(world.Board()).empty());
    world.Seconds(0.2f);
    EXPECT_EQ(Rows(world.Board()).size(), 1u);
}

TEST(LeaderboardScreen, RowsShowPositionsMedalsInsigniaBlanksAndTheBadge)
{
    MenuWorld world;
    world.Start();
    // Each record holds the name, score, seconds and country in its first four fields. Scores
    // arrive as 3, 50, 40, 1 and are shown as 50, 40, 3, 1; the blank line makes no row, and "+"
    // in a name becomes a space.
    world.fakeBoard->SetBoardText("Bo+Bo|3|0|Fiji|d\nD-FOX+RIDER|50|0|Chad|d\n\nd-fox+rider|40|0|Peru|d\nEve|1|0|Oman|d\n");
    world.Board().Submit();
    world.Seconds(2.1f);

    const std::vector<Transform*> rows = Rows(world.Board());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(TextAt(rows[0]), "1. ");
    EXPECT_EQ(TextAt(rows[3]), "4. ");
    EXPECT_EQ(TextAt(rows[0]->Child(0)), "D-FOX RIDER");
    EXPECT_EQ(TextAt(rows[0]->Child(1)), "50");
    EXPECT_EQ(TextAt(rows[0]->Child(2)), "Chad");
    EXPECT_EQ(TextAt(rows[1]->Child(0)), "d-fox rider");
    EXPECT_EQ(TextAt(rows[2]->Child(0)), "Bo Bo");
    // The badge depends on the exact spelling: the same name in lower case does not get it.
    EXPECT_TRUE(Badge(rows[0]));
    EXPECT_FALSE(Badge(rows[1]));
    EXPECT_FALSE(Badge(rows[2]));
    EXPECT_EQ(Medals(rows[0]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Medals(rows[1]), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Medals(rows[2]), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Medals(rows[3]), (std::vector<bool>{false, false, false}));
    // 50 / 5 = 10 is capped at index 9, 40 / 5 = 8 gives rank_09, and 3 / 5 = 0 gives rank_01.
    EXPECT_EQ(Insignia(rows[0]), "rank_10");
    EXPECT_EQ(Insignia(rows[1]), "rank_09");
    EXPECT_EQ(Insignia(rows[2]), "rank_01");
}

TEST(LeaderboardScreen, AtMostTwoHundredRowsAndEachLoadReplacesTheLast)
{
    MenuWorld world;
    world.Start();
    std::string text;
    // Scores run from 0 to 249 in ascending order, so the 200 rows kept must be the highest, from
    // P249 down to P50.
    for (int i = 0; i < 250; ++i) {
        text += "P" + std::to_string(i) + "|" + std::to_string(i) + "|0|Chad|d\n";
    }
    world.fakeBoard->SetBoardText(text);
    LeaderboardShowcase& board = world.Board();
    board.Submit();
    world.Seconds(2.1f);
    ASSERT_EQ(Rows(board).size(), 200u);
    EXPECT_EQ(TextAt(Rows(board)[0]->Child(0)), "P249");
    EXPECT_EQ(TextAt(Rows(board)[199]), "200. ");

    world.fakeBoard->SetBoardText("Ann|5|0|Chad|d\nBob|9|0|Peru|d\n");
    // Unlike Submit, Load rebuilds without the two-second wait; the one frame lets the old rows
    // leave the hierarchy.
    board.Load();
    world.Frames(1);
    // Counts children directly instead of through Rows, which would hide old rows that were merely
    // switched off.
    EXPECT_EQ(board._leaderboardParent->ChildCount(), 2u);
    EXPECT_NE(board._leaderboardParent->object().GetComponent<VerticalList>(), nullptr);
    EXPECT_EQ(Medals(Rows(board)[0]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Medals(Rows(board)[1]), (std::vector<bool>{false, true, true}));
}

// The board service in this process on a free loopback port.
class BoardServiceFixture : public testing::Test {
protected:
    // Given to both the service and the client, because uploads have to carry the code the service
    // expects.
    static constexpr const char* kCode = "menu-test-code";

    BoardServiceFixture()
        : board_(std::filesystem::temp_directory_path() / ("zorvane-menu-board-" + std::to_string(::getpid()) + ".db"),
                 kCode)
    {
    }

    // Both timeouts lie below the ten seconds WaitForTheList allows, so a single stalled request
    // can fail before that wait gives up.
    std::unique_ptr<HttpLeaderboardClient> Client() const
    {
        HttpLeaderboardSettings settings;
        settings.baseAddress = board_.BaseAddress();
        settings.writeCode = kCode;
        settings.connectTimeoutMs = 2000;
        settings.totalTimeoutMs = 4000;
        return std::make_unique<HttpLeaderboardClient>(settings);
    }

    test::InProcessBoard board_;
};

// Frames with no game time pass while the answer travels, so the two-second rebuild comes after it.
void WaitForTheList(MenuWorld& world, const HttpLeaderboardClient& client)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client.PendingUploads() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        // Frames must keep running for the client's answer to be taken in, but a zero step leaves
        // the rebuild countdown where it is.
        world.engine.RunFrame(0.0f);
    }
    // A failure here returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_EQ(client.PendingUploads(), 0u);
    world.Seconds(2.1f);
}

TEST_F(BoardServiceFixture, SubmitUploadsToTheServiceAndTheScreenListsItsAnswer)
{
    // Written straight to the store with a score above the player's 7, so the expected order is
    // Rival first.
    ASSERT_TRUE(board_.Store().Record("Rival", 20, 0, "Peru"));
    auto owned = Client();
    // Taken before ownership moves into the world, and usable for as long as the world keeps the
    // client.
    HttpLeaderboardClient& client = *owned;
    MenuWorld world(std::move(owned));
    world.SetInt("Level", 7);
    world.Start();

    LeaderboardShowcase& board = world.Board();
    // The service lists this as "Zed Qx", while the stored preference keeps the separators.
    board._playerUsernameInput->SetText("Zed Q/|x");
    board.countriesDropdown->SetValue(45);
    world.ButtonNamed("LeaderboardButton").Click();
    world.ButtonNamed("Submit").Click();

    WaitForTheList(world, client);

    const std::vector<Transform*> rows = Rows(board);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(TextAt(rows[0]->Child(0)), "Rival");
    EXPECT_EQ(TextAt(rows[1]->Child(0)), "Zed Qx");
    EXPECT_EQ(TextAt(rows[1]->Child(1)), "7");
    EXPECT_EQ(TextAt(rows[1]->Child(2)), "China");
    EXPECT_EQ(world.String("User"), "Zed Q/|x");
}

std::string Repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// The limit is 64 bytes of UTF-8 in composed form, and a character is never cut. Twenty-one
// characters of 3 bytes make 63, and one more would make 66; sixteen of 4 bytes make exactly 64.
// The decomposed letters may take 96 bytes in the field because they shrink to 64 when composed.
TEST_F(BoardServiceFixture, TheLongestNameTheFieldTakesIsListedByTheService)
{
    struct Case {
        std::string typed;
        std::string kept;    // what the field holds after the typing
        std::string listed;  // the board's spelling of it
    };
    const std::string decomposed = "e\u0301";  // 3 bytes as typed, 2 once composed
    const Case cases[] = {
        {std::string(70, 'n'), std::string(64, 'n'), std::string(64, 'n')},
        {Repeated("\u6F22", 22), Repeated("\u6F22", 21), Repeated("\u6F22", 21)},  // 3 bytes each
        {Repeated("\U0001F600", 17), Repeated("\U0001F600", 16), Repeated("\U0001F600", 16)},  // 4 bytes each
        {Repeated(decomposed, 40), Repeated(decomposed, 32), Repeated("\u00E9", 32)},  // 96 bytes, 64 composed
        {"An\u200Bn\u202Ex", "Annx", "Annx"},  // hidden characters are refused as typed
    };
    auto owned = Client();
    HttpLeaderboardClient& client = *owned;
    MenuWorld world(std::move(owned));
    world.SetInt("Level", 3);
    world.Start();
    LeaderboardShowcase& board = world.Board();
    UiSystem& ui = *world.engine.FindSystem<UiSystem>();
    world.ButtonNamed("LeaderboardButton").Click();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        TextInput& field = *board._playerUsernameInput;
        field.SetText("");
        // TypeText goes to the focused field and through the same limits as real typing, which is
        // what this test is about.
        field.Focus();
        ui.TypeText(c.typed);
        EXPECT_EQ(field.CurrentText(), c.kept);
        // Whatever the field lets through must also satisfy the name rule, or the player could
        // submit a name that never gets listed.
        EXPECT_EQ(NameRule::Check(field.CurrentText()).verdict, NameRule::Verdict::Accepted);
        field.EndEdit();
        world.ButtonNamed("Submit").Click();

        WaitForTheList(world, client);
        // Names from earlier cases stay on the board with the same score of 3, so the search
        // covers the whole list instead of a fixed row.
        bool listed = false;
        for (Transform* row : Rows(board)) {
            listed = listed || TextAt(row->Child(0)) == c.listed;
        }
        EXPECT_TRUE(listed);
    }
}

} // namespace
} // namespace zv::test
