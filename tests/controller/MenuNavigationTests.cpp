/*
 * Walks the menu scene with a virtual pad and follows where the UI focus goes. SetUp loads scene 0
 * and looks up the navigator and the settings panel; the tests then tap buttons and ask the
 * navigator which element is focused. Panel checks climb from that element through its parents, so
 * they don't depend on which control inside the panel was chosen.
 */
#include "controller/PadWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiPadNavigator.h"
#include "platform/ui/UiSelectable.h"
#include "support/SceneSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace zv {
namespace {

class MenuOnAPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(pads.pad, nullptr) << pads.attachError;
        pads.StartLevel(0);
        navigator = pads.world.engine.FindSystem<UiPadNavigator>();
        ASSERT_NE(navigator, nullptr);
        SceneObject* button = pads.world.engine.FindObject("SettingsButton");
        ASSERT_NE(button, nullptr);
        // The panel is searched for below the button's own root and kept as a pointer, so its
        // active state can be compared before and after it is opened.
        settings = test::FindBelow(button->Root().transform(), "SettingsPanel");
        ASSERT_NE(settings, nullptr);
    }

    void Tap(PadButton button)
    {
        pads.pad->SetButton(button, true);
        pads.Frames(1);
        pads.pad->SetButton(button, false);
        pads.Frames(2);
    }

    std::string Focused() const { return navigator->Focused() != nullptr ? navigator->Focused()->object().name : ""; }
    // Counts the focused element itself as well as its ancestors. Something must have the focus,
    // because Focused() is dereferenced at once.
    bool Under(std::string_view ancestor) const
    {
        for (const Transform* t = &navigator->Focused()->transform(); t != nullptr; t = t->Parent()) {
            if (t->object().name == ancestor) {
                return true;
            }
        }
        return false;
    }

    PadWorld pads{1};
    UiPadNavigator* navigator = nullptr;
    const SceneObject* settings = nullptr;
};

TEST_F(MenuOnAPad, FocusStartsOnPlayMovesAndOpensAndClosesAPanel)
{
    EXPECT_EQ(Focused(), "PlayButton") << "the main action has the focus first";
    Tap(PadButton::DpadUp);
    EXPECT_NE(Focused(), "PlayButton");
    // Tries up to three steps up, then up to three to the right, and stops as soon as the button
    // is reached. The bound makes a broken path fail at the assertion below instead of looping for
    // ever.
    for (int i = 0; i < 6 && Focused() != "SettingsButton"; ++i) {
        Tap(i < 3 ? PadButton::DpadUp : PadButton::DpadRight);
    }
    ASSERT_EQ(Focused(), "SettingsButton");

    Tap(PadButton::A);
    EXPECT_TRUE(settings->ActiveInHierarchy()) << "A pressed SETTINGS";
    EXPECT_TRUE(Under("SettingsPanel")) << "the open panel keeps the focus; it is on " << Focused();
    Tap(PadButton::DpadDown);
    EXPECT_TRUE(Under("SettingsPanel")) << "moving never leaves the panel; it is on " << Focused();

    Tap(PadButton::B);
    EXPECT_FALSE(settings->ActiveInHierarchy()) << "B closed the panel";
    EXPECT_FALSE(Focused().empty());
}

TEST_F(MenuOnAPad, WithoutAPadNothingHasTheFocus)
{
    pads.pad.reset();
    pads.Frames(2);
    EXPECT_EQ(navigator->Focused(), nullptr);
}

} // namespace
} // namespace zv
