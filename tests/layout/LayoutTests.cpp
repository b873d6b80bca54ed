/*
 * Lays out the game's menu, levels and panels on several screen shapes and reports widgets that
 * leave the screen or cover one another. A headless game is built with test doubles for its
 * outside services, a scene is loaded at a given size, and a few frames run so that the layout
 * settles. An audit then takes a snapshot of the drawn widgets, the reachable controls and the
 * touch controls, and turns each conflict into a line of text that becomes a test failure. The
 * snapshot points into the live UI, so a new one is made after each change of scene or panel.
 */
#include "content/GameContent.h"
#include "level/PauseController.h"
#include "level/UIManager.h"
#include "menu/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/FakeUpdateService.h"
#include "doubles/ScriptedAdSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSelectable.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Rects are worked out in floats; a sliver this thin is rounding, not an overlap.
constexpr float kSlack = 0.5f;

// The name is for failure messages; the test names are built from the width and height instead.
struct Screen {
    int width;
    int height;
    const char* name;
};

// Phones held upright (9:16), on their side (16:9, 19.5:9, 20:9), and a 4:3 tablet.
constexpr Screen kScreens[] = {
    {720, 1280, "720x1280 portrait"},  {1080, 1920, "1080x1920 portrait"}, {1280, 720, "1280x720"},
    {2340, 1080, "2340x1080"},         {2400, 1080, "2400x1080"},          {1024, 768, "1024x768 tablet"},
};

// True when the rectangles share more than the slack on both axes. With a.max.x at 100.4 and
// b.min.x at 100 the test is 100 < 99.9, so they count as apart; with b.min.x at 99 they overlap
// on that axis.
bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

// The inner rectangle may stick out by up to the slack: on a 1280 wide screen a right edge at
// 1280.4 passes and one at 1281 does not.
bool Inside(const PixelRect& inner, const PixelRect& outer)
{
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

std::string Describe(const PixelRect& r)
{
    // The casts drop the fraction, so an edge at 1280.7 prints as 1280 and a small overrun can
    // look like a fit in the message.
    return "(" + std::to_string(static_cast<int>(r.min.x)) + "," + std::to_string(static_cast<int>(r.min.y)) + ")-(" +
           std::to_string(static_cast<int>(r.max.x)) + "," + std::to_string(static_cast<int>(r.max.y)) + ")";
}

// Climbs the transforms, not the parent rects, so objects without a rect are named too. Each
// parent is put in front, so C under B under A reads A/B/C.
std::string PathOf(const UiRect& rect)
{
    std::string path = rect.object().name;
    for (const Transform* t = rect.transform().Parent(); t != nullptr; t = t->Parent()) {
        path = t->object().name + "/" + path;
    }
    return path;
}

// Starts at the parent, so a rect is not below itself, and ends with false once the chain runs
// out.
bool IsBelow(const UiRect& node, const UiRect& ancestor)
{
    for (const UiRect* r = node.ParentRect(); r != nullptr; r = r->ParentRect()) {
        if (r == &ancestor) {
            return true;
        }
    }
    return false;
}

// The menu keeps a bought gun's lock in the scene, parked far above the screen.
bool Parked(const UiRect& rect, const PixelRect& screen) { return rect.ScreenRect().min.y >= screen.max.y; }

// A selectable counts even when it is transparent, since it can still take a press. Otherwise a
// text decides by its own content and colour, and the image is looked at when there is no text.
bool Shows(const UiRect& rect)
{
    if (rect.Selectable() != nullptr) {
        return true;
    }
    if (const Text* text = rect.GetText()) {
        return !text->text.empty() && text->color.a > 0.0f;
    }
    return rect.GetImage() != nullptr && rect.GetImage()->color.a > 0.0f;
}

// A rect that only fills its parent: a dim over the screen, a label across its button.
bool FillsParent(const UiRect& rect)
{
    // A top-level rect has no parent and is measured against its canvas. The arguments to Inside
    // are swapped on purpose: the parent must fit in the rect, so a rect larger than its parent
    // counts as filling it.
    const UiRect* parent = rect.ParentRect();
    const PixelRect& outer = parent != nullptr ? parent->ScreenRect() : rect.Canvas()->ScreenRect();
    return Inside(outer, rect.ScreenRect());
}

// A plain picture behind other things: a card, a frame, the backing of a list.
bool IsBackdrop(const UiRect& rect) { return rect.GetImage() != nullptr && rect.Selectable() == nullptr; }

// The ui pointer is null for touch controls, which are not widgets; for the others it is needed to
// tell nested controls from separate ones.
struct Control {
    std::string name;
    PixelRect rect;
    const UiRect* ui = nullptr;
};

// What the player sees of one screen: every drawn widget, and the controls a press can reach.
class LayoutAudit {
public:
    // Takes the snapshot the checks work on. A widget that is disabled or covered by a panel is
    // kept as drawn, so its place is still checked, but it is not listed as a control.
    LayoutAudit(UiSystem& ui, const TouchControls* controls, PixelRect screen) : ui_(ui), screen_(screen)
    {
        for (UiRect* rect : ui.DrawList()) {
            if (!Shows(*rect) || !rect->IsVisible() || Parked(*rect, screen) || InScrolledList(*rect)) {
                continue;
            }
            drawn_.push_back(rect);
            if (const UiSelectable* widget = rect->Selectable();
                widget != nullptr && widget->interactable && Reachable(*rect)) {
                controls_.push_back({PathOf(*rect), rect->ScreenRect(), rect});
            }
        }
        // Without touch controls, or with them switched off, touch_ stays empty and the checks on
        // it find nothing.
        if (controls != nullptr && controls->enabled) {
            AddTouchControls(*controls);
        }
    }

    // Runs the checks over the snapshot; an empty result means that the screen passes. The
    // reachable controls need no bounds check of their own because they are among the drawn
    // widgets.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> problems;
        for (const UiRect* rect : drawn_) {
            if (!Inside(rect->ScreenRect(), screen_)) {
                problems.push_back(PathOf(*rect) + " " + Describe(rect->ScreenRect()) + " leaves the screen");
            }
        }
        for (const Control& touch : touch_) {
            if (!Inside(touch.rect, screen_)) {
                problems.push_back(touch.name + " " + Describe(touch.rect) + " leaves the screen");
            }
        }
        SiblingsApart(problems);
        ControlsApart(problems);
        TouchControlsClear(problems);
        return problems;
    }

    // Lets the caller tell a screen that passes from one where nothing was found to check.
    std::size_t ControlCount() const { return controls_.size() + touch_.size(); }

private:
    // Rows of a list are clipped to it; only their list is audited.
    static bool InScrolledList(const UiRect& rect) { return rect.ClipRect() != rect.Canvas()->ScreenRect(); }

    // A press at the control's centre reaches it, not a panel or dim drawn over it.
    bool Reachable(const UiRect& rect) const { return ui_.WidgetAt(rect.ScreenRect().Center()) == rect.Selectable(); }

    void AddTouchControls(const TouchControls& controls)
    {
        constexpr std::pair<ControlButton, const char*> kButtons[] = {{ControlButton::Fire, "touch FIRE"},
                                                                       {ControlButton::Zoom, "touch ZOOM"},
                                                                       {ControlButton::Torch, "touch TORCH"},
                                                                       {ControlButton::Reload, "touch RELOAD"}};
        for (const auto& [which, name] : kButtons) {
            const TouchControls::Button& button = controls.GetButton(which);
            if (button.visible) {
                touch_.push_back({name, {button.rect.min, button.rect.max}, nullptr});
            }
        }
        // The stick has a centre and a radius but no rectangle, so the square around it is used:
        // centre (200, 200) with radius 100 becomes (100,100)-(300,300).
        const TouchControls::Stick& stick = controls.GetStick();
        const Vec2 reach{stick.radius, stick.radius};
        touch_.push_back({"touch stick", {stick.center - reach, stick.center + reach}, nullptr});
    }

    // Compares each pair of drawn widgets once, but just those with the same parent, as a child is
    // expected to lie over its parent. Two top-level rects both have a null parent and so are
    // compared too.
    void SiblingsApart(std::vector<std::string>& problems) const
    {
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
                const UiRect& a = *drawn_[i];
                const UiRect& b = *drawn_[j];
                if (a.ParentRect() != b.ParentRect() || FillsParent(a) || FillsParent(b) ||
                    !Overlap(a.ScreenRect(), b.ScreenRect())) {
                    continue;
                }
                // An overlap is fine when one widget is a plain picture that holds the other
                // completely. A label at x 20 to 380 on a card 400 wide passes; if it reached 410
                // it would be reported.
                const bool aHoldsB = Inside(b.ScreenRect(), a.ScreenRect()) && IsBackdrop(a);
                const bool bHoldsA = Inside(a.ScreenRect(), b.ScreenRect()) && IsBackdrop(b);
                if (!aHoldsB && !bHoldsA) {
                    problems.push_back(PathOf(a) + " " + Describe(a.ScreenRect()) + " overlaps " + PathOf(b) + " " +
                                       Describe(b.ScreenRect()));
                }
            }
        }
    }

    // Covers pairs that SiblingsApart skips: controls under different parents, where a press could
    // land on the wrong one.
    void ControlsApart(std::vector<std::string>& problems) const
    {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            for (std::size_t j = i + 1; j < controls_.size(); ++j) {
                const Control& a = controls_[i];
                const Control& b = controls_[j];
                // The ui pointers can be followed without a check because controls_ is filled from
                // widgets alone; touch controls, with a null ui, are kept in touch_. A control
                // nested in another is allowed to overlap it.
                if (IsBelow(*a.ui, *b.ui) || IsBelow(*b.ui, *a.ui) || !Overlap(a.rect, b.rect)) {
                    continue;
                }
                problems.push_back(a.name + " " + Describe(a.rect) + " overlaps the control " + b.name + " " +
                                   Describe(b.rect));
            }
        }
    }

    // The thumbs' controls are drawn over the view: nothing else may lie under them.
    void TouchControlsClear(std::vector<std::string>& problems) const
    {
        for (std::size_t i = 0; i < touch_.size(); ++i) {
            for (std::size_t j = i + 1; j < touch_.size(); ++j) {
                if (Overlap(touch_[i].rect, touch_[j].rect)) {
                    problems.push_back(touch_[i].name + " overlaps " + touch_[j].name);
                }
            }
            for (const UiRect* rect : drawn_) {
                // A dim or label that fills its parent is passed over, or a full-screen dim would
                // clash with each touch control.
                if (!FillsParent(*rect) && Overlap(touch_[i].rect, rect->ScreenRect())) {
                    problems.push_back(touch_[i].name + " " + Describe(touch_[i].rect) + " lies over " + PathOf(*rect) +
                                       " " + Describe(rect->ScreenRect()));
                }
            }
        }
    }

    // Held by reference, so the audit must not outlive the UI system, nor be used after the scene
    // has changed.
    UiSystem& ui_;
    PixelRect screen_;
    // Widgets that passed the constructor's filter, in draw order; controls_ is a subset of them.
    std::vector<const UiRect*> drawn_;
    std::vector<Control> controls_;
    std::vector<Control> touch_;
};

// The shipped game, headless, with every template, the catalogue and the level files.
class ShippedGame {
public:
    // The order matters: the systems go in first, templates are registered before the content is
    // loaded, and the scenes come last because they are registered from the loaded context.
    ShippedGame()
    {
        EngineSetup::AddStandardSystems(engine);
        engine.AddSystem(PreferenceStore::OpenInMemory());
        engine.AddSystem(std::make_unique<ScriptedAdSdk>());
        engine.AddSystem(std::make_unique<FakeUpdateService>());
        engine.AddSystem(std::make_unique<FakeLeaderboardClient>());
        GameContent::RegisterTemplates(engine);
        GameContext configured;
        configured.storePagePrefix = "store://details?id=";
        context = GameContent::Load(engine, ZORVANE_TEST_ASSETS, std::move(configured));
        GameContent::RegisterScenes(engine, *context);
    }

    void Show(int scene, const Screen& screen)
    {
        // The size is set before the load so that the scene starts at it. Input is not added by
        // name above, so it has to come from the standard systems; the result is used unchecked.
        engine.FindSystem<Input>()->SetScreenSize(screen.width, screen.height);
        engine.LoadSceneNow(scene);
        Frames(3);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
        }
    }

    // Also finds objects inside closed panels, below the menu's or the level's canvas.
    SceneObject& Object(std::string_view name)
    {
        // A canvas missing from the current scene is skipped, so one lookup serves both the menu
        // and the levels.
        for (const char* canvas : {"MenuCanvas", "Hud"}) {
            if (SceneObject* root = engine.FindObject(canvas)) {
                if (SceneObject* found = test::FindBelow(root->transform(), name)) {
                    return *found;
                }
            }
        }
        // Throwing ends the test with the name that was wanted, where a null result would crash in
        // the caller.
        throw std::runtime_error("the scene has no object " + std::string(name));
    }

    void Audit(const Screen& screen, const std::string& what)
    {
        // Lets a panel that was just switched on or off take effect in the layout before it is
        // measured.
        Frames(2);
        UiSystem& ui = *engine.FindSystem<UiSystem>();
        const LayoutAudit audit(ui, engine.FindSystem<TouchControls>(),
                                {{0.0f, 0.0f}, {static_cast<float>(screen.width), static_cast<float>(screen.height)}});
        SCOPED_TRACE(what + " at " + screen.name);
        // An audit that found no controls would have little to report and would pass for the wrong
        // reason.
        EXPECT_GT(audit.ControlCount(), 0u);
        for (const std::string& problem : audit.Problems()) {
            // A non-fatal failure, so one run lists each problem of the screen instead of stopping
            // at the first.
            ADD_FAILURE() << problem;
        }
    }

    Engine engine;
    std::unique_ptr<GameContext> context;

};

// Each test below runs once for each entry of kScreens.
class EveryScreen : public testing::TestWithParam<Screen> {};

TEST_P(EveryScreen, MenuAndItsPanelsFitWithNoControlOverAnother)
{
    ShippedGame game;
    const Screen& screen = GetParam();
    game.Show(0, screen);
    game.Audit(screen, "the menu");
    for (const char* panel : {"ShopPanel", "SettingsPanel", "LeaderboardPanel"}) {
        SceneObject& object = game.Object(panel);
        // Panels are opened one at a time and closed again, so that none is audited with another
        // on top of it.
        object.SetActive(true);
        game.Audit(screen, panel);
        object.SetActive(false);
    }
}

TEST_P(EveryScreen, ALockedGunFitsAndItsBuyLiesClearOfPlay)
{
    ShippedGame game;
    const Screen& screen = GetParam();
    game.Show(0, screen);
    MenuManager& menu = *game.engine.FindObject("Menu")->GetComponent<MenuManager>();
    menu.RightButton();
    game.Audit(screen, "the menu with a locked gun");
    // Copied now, because the lock is moved off the screen once the gun is bought. An audit sees
    // one moment and could not compare BUY with the PLAY button that appears later.
    const PixelRect buy = game.Object("UnlockGun").GetComponent<UiRect>()->ScreenRect();

    // PLAY takes the lock's place once the gun is bought; a second tap on BUY must miss it.
    menu.BuyMoney(1000000);
    menu.UnlockGunWithCoin();
    game.Frames(2);
    // If the purchase did not go through, PLAY would not be showing and the comparison below would
    // prove nothing.
    ASSERT_TRUE(game.Object("PlayButton").ActiveSelf());
    const PixelRect play = game.Object("PlayButton").GetComponent<UiRect>()->ScreenRect();
    EXPECT_FALSE(Overlap(buy, play)) << "BUY " << Describe(buy) << " lies over PLAY " << Describe(play);
}

TEST_P(EveryScreen, LevelHudAndItsPanelsFitWithNoControlOverAnother)
{
    ShippedGame game;
    const Screen& screen = GetParam();
    for (const LevelFile& level : game.context->levels) {
        game.Show(level.scene, screen);
        game.Audit(screen, "the HUD of " + level.path);
    }
    // The loop ends on the last level, so the first is loaded afresh for the panels; this needs at
    // least one level.
    game.Show(game.context->levels.front().scene, screen);
    ASSERT_NE(PauseController::Instance, nullptr);
    // Pausing goes through the controller, and Resume undoes it before the next panels are
    // switched on directly.
    PauseController::Instance->Pause();
    game.Audit(screen, "PausePanel");
    PauseController::Instance->Resume();
    for (const char* panel : {"WinPanel", "LosePanel"}) {
        SceneObject& object = game.Object(panel);
        object.SetActive(true);
        game.Audit(screen, panel);
        object.SetActive(false);
    }
}

// GoogleTest allows letters, digits and underscores in these names, so the Screen's own name with
// its spaces cannot be used; 1024 and 768 give 1024x768.
INSTANTIATE_TEST_SUITE_P(Phones, EveryScreen, testing::ValuesIn(kScreens), [](const testing::TestParamInfo<Screen>& screen) {
    return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
});

} // namespace
} // namespace zv
