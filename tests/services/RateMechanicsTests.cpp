/*
 * Checks when the back key brings up the rate prompt and what a rating stores and opens. Each
 * creation of the prompt raises a use count in the preferences, and that count, together with a
 * confirmed rating, decides whether the first back press asks or leaves. Create loads a scene to
 * make a prompt, PressBack and Rate act on it, and the outcome is read from the panel, the current
 * scene, the preferences and the opened addresses. The preferences last for the whole test, so the
 * count carries on across scenes, and leaving a level for the menu adds a use as well.
 */
#include "doubles/RecordingAddressOpener.h"
#include "game/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiCanvas.h"
#include "services/RateMechanics.h"
#include "services/RatePanel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kStorePrefix = "https://store.zorvane.example/details?id=";
constexpr int kMenu = 0;
constexpr int kLevel = 1;

// The menu (scene 0, back key quits) and a level (scene 1, back key returns to the menu), each
// with a rate prompt, on an Android device unless a test says otherwise.
class RateMechanicsTest : public testing::Test {
protected:
    RateMechanicsTest() : keys(engine.app.identifier)
    {
        engine.app.platform = Platform::Android;
        EngineSetup::AddStandardSystems(engine);
        prefs = &engine.AddSystem(PreferenceStore::OpenInMemory());
        opener = &engine.AddSystem(std::make_unique<RecordingAddressOpener>());
        input = engine.FindSystem<Input>();
        for (const int scene : {kMenu, kLevel}) {
            engine.RegisterScene(scene, [this, scene](Engine& e) {
                UiCanvas& canvas = e.CreateObject("Canvas").AddComponent<UiCanvas>();
                // Replaces the previous parts, so they belong to the prompt created last, even
                // when a back press caused the scene change.
                parts.emplace(RatePanel(e, canvas, scene != kMenu, kStorePrefix));
            });
        }
    }

    // One more creation of the rate prompt.
    void Create(int scene = kLevel)
    {
        // The old parts refer to objects of the scene about to be replaced, so they are dropped
        // first; the scene's builder fills them again. The frame afterwards lets the new prompt
        // start.
        parts.reset();
        engine.LoadSceneNow(scene);
        engine.RunFrame(kFrame);
    }

    // The key is released again so that the next call counts as a new press. After a press that
    // leaves the level, the menu's prompt is the current one and the use count has gone up.
    void PressBack()
    {
        input->InjectKey(Key::Back, true);
        engine.RunFrame(kFrame);
        input->InjectKey(Key::Back, false);
        engine.RunFrame(kFrame);
    }

    bool PanelShown() const { return parts->panel.ActiveSelf(); }
    // The back key left the level for the menu.
    bool LeftLevel() const { return engine.CurrentScene() == kMenu; }

    void Rate(float value)
    {
        parts->rateBar.SetValue(value);
        parts->okay.Click();
    }

    // Declared before keys, which is built from the engine's app identifier.
    Engine engine;
    ProgressKeys keys;
    PreferenceStore* prefs = nullptr;
    RecordingAddressOpener* opener = nullptr;
    Input* input = nullptr;
    // Empty until the first Create, which has to come before PanelShown or Rate.
    std::optional<RatePanelParts> parts;
};

TEST_F(RateMechanicsTest, CountsEachCreationAndShowsTheStoredRating)
{
    // Only the rating is stored here, without the mark that it was confirmed; the bar shows it all
    // the same.
    prefs->SetFloat(keys.rate, 3.0f);
    Create();
    Create();
    EXPECT_EQ(prefs->GetInt(keys.useCount), 2);
    EXPECT_EQ(parts->rateBar.Value(), 3.0f);
    EXPECT_EQ(parts->mechanics.AppUrl(), std::string(kStorePrefix) + engine.app.identifier);
    EXPECT_FALSE(PanelShown());
}

TEST_F(RateMechanicsTest, FirstCreationLeavesAtOnce)
{
    Create();
    PressBack();
    EXPECT_TRUE(LeftLevel());
}

TEST_F(RateMechanicsTest, SecondCreationAsksOnceThenLeaves)
{
    Create();
    Create();
    PressBack();
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(LeftLevel());
    PressBack();
    EXPECT_TRUE(LeftLevel()) << "the open panel does not hold the back key";
}

TEST_F(RateMechanicsTest, ALowRatingIsAskedForAgainOnTheThirdCreation)
{
    Create();
    Create();
    PressBack();
    Rate(3.0f);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(opener->Opened().empty());
    EXPECT_EQ(prefs->GetFloat(keys.rate, 0.0f), 3.0f);
    EXPECT_EQ(prefs->GetInt(keys.rated), 1);

    Create();
    PressBack();
    EXPECT_TRUE(PanelShown()) << "third creation after a rating of 3";
    Rate(4.0f);
    ASSERT_EQ(opener->Opened().size(), 1u);
    EXPECT_EQ(opener->Opened()[0], std::string(kStorePrefix) + engine.app.identifier);

    // Each press now leaves, which creates the menu's prompt too: uses 4 to 13 are all covered.
    for (int round = 0; round < 5; ++round) {
        Create();
        PressBack();
        EXPECT_FALSE(PanelShown()) << "use " << prefs->GetInt(keys.useCount) << " after a rating of 4";
        EXPECT_TRUE(LeftLevel());
    }
}

// The count is the one stored before the prompt is created, so the use under test is one higher.
struct StoredState {
    std::int32_t useCount;
    std::optional<float> confirmedRating;
    bool expectPanel;
};

class RateMechanicsRuleTest : public RateMechanicsTest, public testing::WithParamInterface<StoredState> {};

TEST_P(RateMechanicsRuleTest, FirstBackPressFollowsTheStoredState)
{
    const StoredState& state = GetParam();
    prefs->SetInt(keys.useCount, state.useCount);
    // Confirming a rating stores both values, so they are set together here.
    if (state.confirmedRating) {
        prefs->SetFloat(keys.rate, *state.confirmedRating);
        prefs->SetInt(keys.rated, 1);
    }
    Create();
    PressBack();
    EXPECT_EQ(PanelShown(), state.expectPanel);
    EXPECT_EQ(LeftLevel(), !state.expectPanel);
}

// Without a confirmed rating the even uses ask: a stored 1 becomes use 2 and asks, a stored 2
// becomes use 3 and leaves. After a rating of 3 it is every third use: stored 2 and 5 become uses
// 3 and 6 and ask, while 1 and 4 do not. From 4 upwards the same uses 3 and 6 stay quiet.
INSTANTIATE_TEST_SUITE_P(Uses, RateMechanicsRuleTest,
                         testing::Values(StoredState{0, std::nullopt, false}, StoredState{1, std::nullopt, true},
                                         StoredState{2, std::nullopt, false}, StoredState{3, std::nullopt, true},
                                         StoredState{1, 3.0f, false}, StoredState{2, 3.0f, true},
                                         StoredState{5, 3.0f, true}, StoredState{4, 3.0f, false},
                                         StoredState{2, 4.0f, false}, StoredState{5, 4.5f, false}));

struct Confirmation {
    float rating;
    bool opensStore;
};

class RateMechanicsConfirmTest : public RateMechanicsTest, public testing::WithParamInterface<Confirmation> {};

TEST_P(RateMechanicsConfirmTest, StoresTheRatingAndOpensTheStoreFromTheThreshold)
{
    Create();
    // Opened directly, because on a first use the back key would leave without asking.
    parts->mechanics.OpenRatePanel();
    Rate(GetParam().rating);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(opener->Opened().size(), GetParam().opensStore ? 1u : 0u);
    EXPECT_EQ(prefs->GetFloat(keys.rate, 0.0f), GetParam().rating);
    EXPECT_EQ(prefs->GetInt(keys.rated), 1);
}

// The lowest rating that opens the store is tested exactly at 4, with 3 on the other side; the
// rating is stored in both cases.
INSTANTIATE_TEST_SUITE_P(Ratings, RateMechanicsConfirmTest,
                         testing::Values(Confirmation{4.0f, true}, Confirmation{5.0f, true},
                                         Confirmation{3.0f, false}));

TEST_F(RateMechanicsTest, LaterStoresNothingAndTheNextRequestAsksAgain)
{
    Create();
    Create();
    PressBack();
    parts->later.Click();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(prefs->GetInt(keys.rated), 0);
    // The default of -1 comes back only if no rating was stored, which a default of zero could not
    // tell from a stored zero.
    EXPECT_EQ(prefs->GetFloat(keys.rate, -1.0f), -1.0f);
    PressBack();
    EXPECT_FALSE(PanelShown()) << "the panel opens at most once per creation";
    EXPECT_TRUE(LeftLevel());

    // Leaving created the menu's prompt (the third use); this is the fourth.
    Create();
    EXPECT_EQ(prefs->GetInt(keys.useCount), 4);
    PressBack();
    EXPECT_TRUE(PanelShown()) << "the fourth creation asks again";
}

TEST_F(RateMechanicsTest, BackKeyQuitsFromTheMenuAndReturnsToTheMenuFromALevel)
{
    Create(kLevel);
    PressBack();
    EXPECT_EQ(engine.CurrentScene(), kMenu);
    EXPECT_FALSE(engine.QuitRequested());

    // The level was use 1 and the menu it returned to was use 2, so this is use 3, which does not
    // ask without a rating; the press therefore goes straight to quitting.
    Create(kMenu);
    PressBack();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.CurrentScene(), kMenu);
}

TEST_F(RateMechanicsTest, BackKeyDoesNothingOffAndroid)
{
    engine.app.platform = Platform::Desktop;
    Create();
    // On Android this second use would ask on the first press and leave on the next, so two
    // presses without any effect show that the platform makes the difference.
    Create();
    PressBack();
    PressBack();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(LeftLevel());
    EXPECT_FALSE(engine.QuitRequested());
}

} // namespace
} // namespace zv
