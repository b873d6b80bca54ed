/*
 * Checks widgets, hit testing, layout and the builder by sending pointer, key and text events to a
 * UiSystem and reading back widget state, screen rects and the draw list. Apart from the PixelRect
 * case, a test builds its tree in a UiScene or a scene derived from it, and listeners record what
 * the widgets report. The pointer id ties a press to its moves and its release. Layout is worked
 * out on demand, so a rect read straight after a change needs UpdateLayout first. Coordinates are
 * pixels, with the origin at the bottom left.
 */
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares corner by corner with a small tolerance, since scaled positions are float sums. The
// checks don't stop the test, so one wrong rect shows up to four failures and the case goes on.
void ExpectRect(const PixelRect& r, Vec2 min, Vec2 max)
{
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// An engine with a UiSystem and one canvas at the reference resolution; widgets are placed by
// their centre in reference units (bottom-left anchored), with an image to catch presses.
struct UiScene {
    // At the default 1280x720 the canvas scale is 1, so the reference units passed to Object and
    // Widget are also the pixels passed to the pointer calls. Another screen size breaks that
    // equality.
    explicit UiScene(Vec2 screen = {1280.0f, 720.0f})
        : ui(engine.AddSystem(std::make_unique<UiSystem>(screen))),
          canvasObject(engine.CreateObject("canvas")),
          canvas(canvasObject.AddComponent<UiCanvas>())
    {
    }

    // Without a parent the object hangs from the canvas. With one, the anchor {0, 0} is the
    // parent's bottom-left corner, so `centre` then counts from there and not from the screen's
    // corner.
    SceneObject& Object(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr)
    {
        SceneObject& object = engine.CreateObject(name, parent != nullptr ? parent : &canvasObject.transform());
        object.AddComponent<UiRect>().SetAnchor({0, 0}).SetAnchoredPosition(centre).SetSize(size);
        return object;
    }

    template <class W>
    W& Widget(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr)
    {
        SceneObject& object = Object(name, centre, size, parent);
        object.AddComponent<Image>();
        return object.AddComponent<W>();
    }

    // Press and release at the same point, with no layout call beforehand: the system brings stale
    // rects up to date by itself when it handles the pointer. Tests that need a move in between
    // call the system directly.
    void Tap(Vec2 at, std::int64_t id = 1)
    {
        ui.PointerDown(id, at);
        ui.PointerUp(id, at);
    }

    // Members are built in this order. The three references below are made from the engine, so it
    // has to stay first.
    Engine engine;
    UiSystem& ui;
    SceneObject& canvasObject;
    UiCanvas& canvas;
};

TEST(UiToggle, SetWithoutNotifyChangesStateSilentlyWhileSetAndTapNotify)
{
    UiScene scene;
    Toggle& toggle = scene.Widget<Toggle>("vibrate", {100, 100}, {50, 50});
    Image& mark = scene.Object("mark", {100, 100}, {40, 40}, &toggle.transform()).AddComponent<Image>();
    toggle.checkmark = &mark;
    std::vector<bool> heard;
    toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // The silent setter skips the listeners but still updates the checkmark, which would otherwise
    // show the old state.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.enabled());
    EXPECT_TRUE(heard.empty());

    toggle.SetIsOn(true);  // no change, no news
    EXPECT_TRUE(heard.empty());
    toggle.SetIsOn(false);
    EXPECT_FALSE(mark.enabled());
    // The toggle is off here, so the tap turns it on. The listener has then heard two changes in
    // all: false from SetIsOn above and true from this tap.
    scene.Tap({100, 100});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(UiToggle, GroupDrivenWithoutNotifyKeepsExactlyOneOnAndTapsNotifyBoth)
{
    UiScene scene;
    ToggleGroup& group = scene.canvasObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> rows;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        Toggle& row = scene.Widget<Toggle>("quality" + std::to_string(i), {100.0f + 100.0f * static_cast<float>(i), 100}, {50, 50});
        row.SetGroup(&group);
        // `i` is captured by value because the listener outlives the loop. An entry such as "0-"
        // means that row 0 was switched off.
        row.onValueChanged.AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        rows.push_back(&row);
    }
    // Switch all off, then the chosen one on, all without notification.
    for (Toggle* row : rows) {
        row->SetIsOnWithoutNotify(false);
    }
    rows[2]->SetIsOnWithoutNotify(true);
    // Switching row 0 on makes the group switch row 2 off, and that knock-on change is silent as
    // well, so `heard` stays empty.
    rows[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(rows[0]->IsOn());
    EXPECT_FALSE(rows[2]->IsOn());

    // Row i is centred at x = 100 + 100 * i and is 50 wide, so x = 200 hits row 1, which covers
    // 175 to 225. The row losing its state reports before the one gaining it.
    scene.Tap({200, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(group.FirstActiveOn(), rows[1]);

    heard.clear();
    scene.Tap({200, 100});  // the member that is on stays on without allowSwitchOff
    EXPECT_TRUE(rows[1]->IsOn());
    EXPECT_TRUE(heard.empty());
}

TEST(UiButton, ClickNeedsPressAndReleaseOverIt)
{
    UiScene scene;
    // Covers 150..250 by 170..230, so {210, 190} below is still over the button while {600, 600}
    // is well off it.
    Button& button = scene.Widget<Button>("play", {200, 200}, {100, 60});
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    scene.ui.PointerDown(1, {200, 200});
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0);
    scene.ui.PointerUp(1, {210, 190});
    EXPECT_EQ(clicks, 1);

    scene.ui.PointerDown(1, {200, 200});
    scene.ui.PointerMove(1, {600, 600});
    // Dragging off drops the pressed look at once, but the button keeps the pointer: coming back
    // with the same press, as done further down, shows Pressed again and the release clicks.
    EXPECT_EQ(button.State(), SelectableState::Normal);
    scene.ui.PointerUp(1, {600, 600});
    EXPECT_EQ(clicks, 1) << "released elsewhere";

    scene.ui.PointerDown(1, {600, 600});
    // A click belongs to the widget that took the press. This one began on empty screen, so its
    // release over the button does nothing.
    scene.ui.PointerUp(1, {200, 200});
    EXPECT_EQ(clicks, 1) << "pressed elsewhere";

    scene.ui.PointerDown(1, {200, 200});
    scene.ui.PointerMove(1, {600, 600});
    scene.ui.PointerMove(1, {205, 205});
    EXPECT_EQ(button.State(), SelectableState::Pressed);
    scene.ui.PointerUp(1, {205, 205});
    EXPECT_EQ(clicks, 2) << "dragged off and back";

    // Two fingers: each press is its own; a second finger releasing over it clicks for itself.
    scene.ui.PointerDown(1, {200, 200});
    scene.ui.PointerDown(2, {600, 600});
    // Finger 2 went down at {600, 600}, off the button, so its release here adds no click. It also
    // leaves finger 1's press standing, and that one clicks when it is released in turn.
    scene.ui.PointerUp(2, {200, 200});
    EXPECT_EQ(clicks, 2);
    scene.ui.PointerUp(1, {200, 200});
    EXPECT_EQ(clicks, 3);
}

TEST(UiHitTest, TopmostWinsAndTakenPressesAreReported)
{
    UiScene scene;
    Button& under = scene.Widget<Button>("under", {300, 300}, {200, 200});
    // Created later, so it lies on top. The two cover 200..400 and 250..450 on both axes: {350,
    // 350} is in both, {220, 220} in the first alone.
    Button& over = scene.Widget<Button>("over", {350, 350}, {200, 200});
    std::vector<std::string> clicks;
    under.onClick.AddListener([&] { clicks.push_back("under"); });
    over.onClick.AddListener([&] { clicks.push_back("over"); });

    EXPECT_TRUE(scene.ui.IsOverWidget({350, 350}));
    EXPECT_TRUE(scene.ui.PointerDown(1, {350, 350}));
    scene.ui.PointerUp(1, {350, 350});
    scene.Tap({220, 220});  // only the lower one is there
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

    EXPECT_FALSE(scene.ui.IsOverWidget({1000, 600}));
    // The return value says whether the UI took the press. False means that no widget was hit.
    EXPECT_FALSE(scene.ui.PointerDown(1, {1000, 600}));
    scene.ui.PointerUp(1, {1000, 600});

    // Hidden or non-interactable widgets let the press through to what lies below.
    clicks.clear();
    over.object().SetActive(false);
    scene.Tap({350, 350});
    over.object().SetActive(true);
    // Switching `interactable` off has the same effect on the press as hiding the object, though
    // the widget stays active: the tap reaches the lower button.
    over.interactable = false;
    scene.Tap({350, 350});
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "under"}));

    under.object().SetActive(false);
    over.object().SetActive(false);
    EXPECT_FALSE(scene.ui.IsOverWidget({300, 300}));
    const auto& drawn = scene.ui.DrawList();
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [&](const UiRect* r) { return &r->object() == &under.object(); }));
}

TEST(UiHitTest, ChildrenOfAnInactiveParentAreNeitherDrawnNorHit)
{
    UiScene scene;
    SceneObject& panel = scene.Object("settings", {640, 360}, {600, 400});
    Button& inside = scene.Widget<Button>("inside", {0, 0}, {100, 100}, &panel.transform());
    // Both rects are re-anchored to the middle of their parents. The panel is centred at {640,
    // 360}, and the 100x100 child sits at its centre, giving 590..690 by 310..410.
    panel.GetComponent<UiRect>()->SetAnchor({0.5f, 0.5f}).SetAnchoredPosition({0, 0});
    inside.object().GetComponent<UiRect>()->SetAnchor({0.5f, 0.5f});
    int clicks = 0;
    inside.onClick.AddListener([&] { ++clicks; });

    ExpectRect(inside.object().GetComponent<UiRect>()->ScreenRect(), {0, 0}, {0, 0});  // not laid out yet
    // The rect was still all zeros, so this click can land only because the tap runs the pending
    // layout before it looks for a target.
    scene.Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    ExpectRect(inside.object().GetComponent<UiRect>()->ScreenRect(), {590, 310}, {690, 410});

    panel.SetActive(false);
    EXPECT_FALSE(scene.ui.IsOverWidget({640, 360}));
    scene.Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    // Everything with a rect hangs below the panel, so switching that one object off empties the
    // whole list.
    EXPECT_TRUE(scene.ui.DrawList().empty());
}

TEST(UiHitTest, FullScreenBlockingPanelHidesWhatLiesUnderIt)
{
    UiScene scene;
    Button& button = scene.Widget<Button>("fire", {200, 200}, {100, 100});
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Added after the button and stretched over the canvas, so it is on top everywhere, up to the
    // far corner of the screen.
    SceneObject& blocker = scene.engine.CreateObject("advert", &scene.canvasObject.transform());
    blocker.AddComponent<UiRect>().Stretch();
    blocker.AddComponent<Image>().color = Rgba{0, 0, 0, 0.6f};

    EXPECT_TRUE(scene.ui.IsOverWidget({200, 200}));
    EXPECT_TRUE(scene.ui.IsOverWidget({1279, 719}));
    // The press is taken even though the blocker has no button: an Image that is a raycast target
    // is enough to stop it.
    EXPECT_TRUE(scene.ui.PointerDown(1, {200, 200}));
    scene.ui.PointerUp(1, {200, 200});
    EXPECT_EQ(clicks, 0);

    // The flag decides this, not the colour's alpha. The image is still there and still drawn at
    // 0.6, yet the press passes through to the button.
    blocker.GetComponent<Image>()->raycastTarget = false;  // a see-through overlay
    scene.Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

// Contains takes the min edges and leaves out the max edges, so a point on an edge shared by two
// neighbours belongs to just one of them. ContainsWithEdges takes all four. For x from 10 to 30,
// the value 30 is outside by the first test and inside by the second.
TEST(PixelRect, EdgesBelongToTheRectAsEachContainmentTestSays)
{
    struct Case {
        Vec2 point;
        bool contains;
        bool containsWithEdges;
    };
    const PixelRect rect{{10, 20}, {30, 40}};
    const Case cases[] = {
        {{10, 20}, true, true},      // the min corner
        {{20, 30}, true, true},      // inside
        {{30, 30}, false, true},     // on the max x edge
        {{20, 40}, false, true},     // on the max y edge
        {{30, 40}, false, true},     // the max corner
        {{9.99f, 30}, false, false}, // just left of the min x edge
        {{20, 40.01f}, false, false},
    };
    for (const Case& c : cases) {
        // Names the point in a failure message, since all the cases share the same two checks.
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(rect.Contains(c.point), c.contains);
        EXPECT_EQ(rect.ContainsWithEdges(c.point), c.containsWithEdges);
    }
    // The neighbour starts at x = 30, exactly where `rect` ends. Moving its start to 29.5 in the
    // next check makes a strip half a unit wide that both cover.
    EXPECT_FALSE(rect.Overlaps({{30, 20}, {50, 40}})) << "neighbours sharing an edge do not overlap";
    EXPECT_TRUE(rect.Overlaps({{29.5f, 20}, {50, 40}}));
}

TEST(UiBuilder, PanelsStopPressesThatPicturesAndLabelsLetThrough)
{
    UiScene scene;
    const UiBuilder build(scene.engine);
    Transform& canvas = scene.canvasObject.transform();
    // The button, picture, label and panel in this test share one place, 150..250 on both axes.
    // Each is made after the last and lies above it, so the tap at {200, 200} meets them all.
    Button& under = build.PlainButton("under", canvas, {0, 0}, {200, 200}, {100, 100}, Rgba::White());
    int clicks = 0;
    under.onClick.AddListener([&] { ++clicks; });

    Image& picture = build.Picture("picture", canvas, {0, 0}, {200, 200}, {100, 100}, Rgba::Black());
    build.Label("label", canvas, {0, 0}, {200, 200}, {100, 100}, "words", TextStyle::Centred(30.0f));
    scene.Tap({200, 200});
    EXPECT_EQ(clicks, 1);

    // The label stays active but lets presses through, so the panel added next is the one thing
    // that can stop the second tap. It has the picture's colour and size, which leaves the kind of
    // widget as the difference.
    picture.object().SetActive(false);
    build.Panel("panel", canvas, {0, 0}, {200, 200}, {100, 100}, Rgba::Black());
    scene.Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST(UiBuilder, LabelsTakeTheWholeStyleAndFillLabelsTheirParentsRect)
{
    UiScene scene;
    const UiBuilder build(scene.engine);
    // Anchor and pivot are both the top-right corner. The box ends at 1280 - 20 = 1260 and 720 -
    // 20 = 700, and its size of 300x100 puts the other corner at {960, 600}.
    SceneObject& box = build.Node("box", scene.canvasObject.transform(), {1, 1}, {-20, -20}, {300, 100}, {1, 1});
    const TextStyle style{
        .fontSize = 31.0f, .colour = {0.1f, 0.2f, 0.3f, 0.4f}, .alignment = TextAlignment::LowerRight, .wrap = false};
    // A fill label takes no position or size of its own. It stretches over its parent, so both
    // rects are expected to be equal.
    const Text& text = build.FillLabel("words", box.transform(), "hello", style);
    scene.ui.UpdateLayout();

    EXPECT_EQ(text.text, "hello");
    EXPECT_EQ(text.fontSize, 31.0f);
    EXPECT_EQ(text.color, style.colour);
    EXPECT_EQ(text.alignment, TextAlignment::LowerRight);
    EXPECT_FALSE(text.wrap);
    ExpectRect(box.GetComponent<UiRect>()->ScreenRect(), {960, 600}, {1260, 700});
    ExpectRect(text.object().GetComponent<UiRect>()->ScreenRect(), {960, 600}, {1260, 700});
}

TEST(UiBuilder, FilledBarShowsItsValueInItsFillChild)
{
    UiScene scene;
    const UiBuilder build(scene.engine);
    Slider& bar = build.FilledBar("health", scene.canvasObject.transform(), {0, 0}, {400, 100}, {400, 40},
                                  Rgba::Black(), Rgba::White());
    // The range is set before the value because the fill is worked out when the value is set. With
    // a range of 0 to 4, the value 1 fills 1 / 4 = 0.25.
    bar.maxValue = 4.0f;
    bar.SetValueWithoutNotify(1.0f);

    const Image* fill = bar.fill.Get();
    // A fatal check, because the lines after it dereference the pointer.
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->object().name, "Fill");
    EXPECT_EQ(&fill->transform().Parent()->object(), &bar.object());
    EXPECT_EQ(fill->fillMethod, FillMethod::Horizontal);
    EXPECT_FALSE(fill->raycastTarget);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
}

TEST(UiLayout, BottomRightButtonStaysInItsCornerAtTwoScreenSizes)
{
    UiScene scene;
    scene.canvas.matchShorterSide = false;
    scene.canvas.matchWidthOrHeight = 1.0f;  // follow the height, as a landscape phone game does
    SceneObject& object = scene.engine.CreateObject("jump", &scene.canvasObject.transform());
    UiRect& rect = object.AddComponent<UiRect>();
    // With anchor and pivot both at the bottom-right, the offset runs inwards from that corner:
    // 1280 - 20 = 1260 is the right edge, 1260 - 200 = 1060 the left, and y goes from 20 to 100.
    rect.SetAnchor({1, 0}).SetPivot({1, 0}).SetAnchoredPosition({-20, 20}).SetSize({200, 80});
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    scene.ui.UpdateLayout();
    ExpectRect(rect.ScreenRect(), {1060, 20}, {1260, 100});
    scene.Tap({1250, 30});
    EXPECT_EQ(clicks, 1);

    // Only the height counts here: 1080 / 720 = 1.5. Offsets and size both scale, so the right
    // edge is 2340 - 30 = 2310, the left 2310 - 300 = 2010, and y goes from 30 to 150.
    scene.ui.SetScreenSize({2340, 1080});  // a tall-aspect phone: scale 1.5
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rect.ScaleFactor(), 1.5f);
    ExpectRect(rect.ScreenRect(), {2010, 30}, {2310, 150});
    EXPECT_FALSE(scene.ui.IsOverWidget({1250, 30}));
    scene.Tap({2300, 40});
    EXPECT_EQ(clicks, 2);

    // A stretched panel with margins, and a centred child inside it, follow the screen too.
    SceneObject& panel = scene.engine.CreateObject("panel", &scene.canvasObject.transform());
    // The offsets are margins from the stretched corners, scaled by 1.5: 10 becomes 15 and 20
    // becomes 30. That gives 15..2325 by 30..1050.
    panel.AddComponent<UiRect>().SetAnchors({0, 0}, {1, 1}).SetOffsets({10, 20}, {-10, -20});
    UiRect& child = scene.engine.CreateObject("title", &panel.transform()).AddComponent<UiRect>();
    // Hangs from the middle of the panel's top edge: the centre is (15 + 2325) / 2 = 1170, the
    // width 150 and the height 60, so it covers 1095..1245 by 990..1050.
    child.SetAnchor({0.5f, 1}).SetPivot({0.5f, 1}).SetSize({100, 40});
    scene.ui.UpdateLayout();
    ExpectRect(panel.GetComponent<UiRect>()->ScreenRect(), {15, 30}, {2325, 1050});
    ExpectRect(child.ScreenRect(), {1095, 990}, {1245, 1050});

    // The default blend of width and height: the log-average of the two ratios.
    scene.canvas.matchShorterSide = false;
    scene.canvas.matchWidthOrHeight = 0.5f;
    // The canvas fields are assigned directly, so the layout is marked dirty by hand before the
    // update that has to pick them up.
    scene.ui.MarkLayoutDirty();
    scene.ui.UpdateLayout();
    // The width ratio is 1.828 and the height ratio 1.5. Equal weight in logarithms is the square
    // root of their product, about 1.656.
    EXPECT_NEAR(rect.ScaleFactor(), std::sqrt((2340.0f / 1280.0f) * 1.5f), 1e-4f);
}

TEST(UiLayout, ShorterSideScaleSafeAreaPortraitPlacementAndShrinkToFit)
{
    UiScene scene({720.0f, 1280.0f});
    SceneObject& object = scene.engine.CreateObject("fire", &scene.canvasObject.transform());
    UiRect& rect = object.AddComponent<UiRect>();
    // The landscape placement, at the middle of the right edge. It is set first and kept when the
    // portrait one is added, because the screen turns to landscape further down.
    rect.SetAnchor({1, 0.5f}).SetPivot({1, 0.5f}).SetAnchoredPosition({-20, 0}).SetSize({200, 80});
    UiRect::Placement portrait;
    portrait.anchorMin = portrait.anchorMax = {1, 0};
    portrait.pivot = {1, 0};
    portrait.position = {-20, 20};
    portrait.size = {200, 80};
    rect.SetPortrait(portrait);
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rect.ScaleFactor(), 1.0f);  // the shorter side is the reference's shorter side
    // The portrait placement applies on a screen taller than it is wide. At scale 1 the right edge
    // is 720 - 20 = 700, and y starts at 20 from the bottom.
    ExpectRect(rect.ScreenRect(), {500, 20}, {700, 100});

    // Landscape again: the first placement, scaled by the height.
    scene.ui.SetScreenSize({2400, 1080});
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rect.ScaleFactor(), 1.5f);
    // The right edge is 2400 - 30 = 2370. The height of 80 becomes 120 around the middle at 540,
    // so y goes from 480 to 600.
    ExpectRect(rect.ScreenRect(), {2070, 480}, {2370, 600});

    // A notch on the left: the canvas and what hangs from its edges move inside the safe area.
    scene.ui.SetSafeInsets({100, 0}, {60, 0});
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rect.ScaleFactor(), 1.5f);
    ExpectRect(scene.canvas.ScreenRect(), {100, 0}, {2340, 1080});
    ExpectRect(rect.ScreenRect(), {2010, 480}, {2310, 600});

    // A card too wide for a portrait screen shrinks with its children; one that fits does not.
    scene.ui.SetSafeInsets({0, 0}, {0, 0});
    scene.ui.SetScreenSize({720, 1280});
    SceneObject& card = scene.engine.CreateObject("card", &scene.canvasObject.transform());
    UiRect& cardRect = card.AddComponent<UiRect>();
    // The screen is 720 wide, so the card is scaled by 720 / 1440 = 0.5. Its height becomes 200
    // and, centred at 640, it covers y from 540 to 740.
    cardRect.SetSize({1440, 400}).SetShrinkToFit(true);
    UiRect& button = scene.engine.CreateObject("ok", &card.transform()).AddComponent<UiRect>();
    // The child inherits the card's 0.5, offsets included: its top-right corner is {720 - 20, 740
    // - 20} and its size 100x50.
    button.SetAnchor({1, 1}).SetPivot({1, 1}).SetAnchoredPosition({-40, -40}).SetSize({200, 100});
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(cardRect.ScaleFactor(), 0.5f);
    ExpectRect(cardRect.ScreenRect(), {0, 540}, {720, 740});
    EXPECT_FLOAT_EQ(button.ScaleFactor(), 0.5f);
    ExpectRect(button.ScreenRect(), {600, 670}, {700, 720});
    // At 600 wide the card fits, and the scale goes back to 1. It does not grow to fill the 720.
    cardRect.SetSize({600, 400});
    scene.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(cardRect.ScaleFactor(), 1.0f);
}

TEST(UiSlider, PressAndDragSetAClampedValue)
{
    UiScene scene;
    Slider& slider = scene.Widget<Slider>("sensitivity", {400, 100}, {400, 40});  // x 200..600
    Image& fill = scene.Object("fill", {400, 100}, {400, 40}, &slider.transform()).AddComponent<Image>();
    fill.fillMethod = FillMethod::Horizontal;
    slider.fill = &fill;
    slider.minValue = 0;
    slider.maxValue = 10;
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // A press sets the value at once: (300 - 200) / 400 is 0.25 of the way, and the range of 10
    // makes it 2.5.
    EXPECT_TRUE(scene.ui.PointerDown(1, {300, 100}));
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    // The slider keeps the pointer after the press, so moves count wherever they go. The x
    // position is clamped to the ends, and y plays no part.
    scene.ui.PointerMove(1, {900, 300});  // far past the end, and off the rect
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
    scene.ui.PointerMove(1, {-50, 100});
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
    scene.ui.PointerUp(1, {-50, 100});
    // Three changes, three reports. The release at the point of the last move changes nothing and
    // adds none.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10.0f, 0.0f}));

    slider.wholeNumbers = true;
    // 0.37 of the way is 3.7, which whole numbers round to 4.
    scene.ui.PointerDown(1, {200 + 400 * 0.37f, 100});
    EXPECT_FLOAT_EQ(slider.Value(), 4.0f);
    scene.ui.PointerUp(1, {0, 0});
    slider.SetValue(42);
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    // The fill follows to 1 / 10 = 0.1 while the last value heard stays at 10.
    slider.SetValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.1f);
    EXPECT_EQ(heard.back(), 10.0f);
}

// The base scene is complete before the members are built, so their initialisers can use its
// helpers. `dropdown` has to come before `caption`, which is parented to it. The listener captures
// `this`, so the scene must stay where it was built.
struct DropdownScene : UiScene {
    DropdownScene()
        : dropdown(Widget<Dropdown>("countries", {640, 600}, {400, 40})),  // header y 580..620
          caption(Object("caption", {640, 600}, {400, 40}, &dropdown.transform()).AddComponent<Text>())
    {
        dropdown.captionText = &caption;
        dropdown.optionHeight = 40;
        dropdown.maxVisibleOptions = 6;
        std::vector<std::string> names{"Select Country"};
        for (int i = 1; i < 245; ++i) {
            names.push_back("Country " + std::to_string(i));
        }
        // The caption is linked before this call and so shows option 0 afterwards. The listener is
        // added later, which keeps `heard` empty until a test acts. In all there are 245 options,
        // numbered 0 to 244.
        dropdown.AddOptions(std::span<const std::string>(names));
        dropdown.onValueChanged.AddListener([this](int v) { heard.push_back(v); });
        ui.UpdateLayout();
    }
    Vec2 OptionCentre(int index) const { return dropdown.OptionRect(index).Center(); }

    Dropdown& dropdown;
    Text& caption;
    std::vector<int> heard;
};

TEST(UiDropdown, OpensOnPressAndPicksOnReleaseOverAnOption)
{
    DropdownScene s;
    EXPECT_EQ(s.caption.text, "Select Country");

    // Tap the header: the list opens below it and stays open.
    s.Tap({640, 600});
    ASSERT_TRUE(s.dropdown.IsOpen());
    // Six visible rows of 40 make 240, hung from the header's lower edge at 580, so the list
    // reaches down to 340. Row 0 covers 540..580, which holds the point y = 570 checked below.
    ExpectRect(s.dropdown.ListRect(), {440, 340}, {840, 580});
    EXPECT_TRUE(s.ui.IsOverWidget({50, 50})) << "an open list takes every press";
    EXPECT_EQ(s.dropdown.OptionAt({640, 570}), 0);

    // Tap the fourth row: picked, closed, caption and listeners told.
    s.Tap(s.OptionCentre(3));
    EXPECT_FALSE(s.dropdown.IsOpen());
    EXPECT_EQ(s.dropdown.Value(), 3);
    EXPECT_EQ(s.caption.text, "Country 3");
    EXPECT_EQ(s.heard, (std::vector<int>{3}));

    // Press, slide onto an option, release: picked in one gesture.
    s.ui.PointerDown(1, {640, 600});
    ASSERT_TRUE(s.dropdown.IsOpen());
    // Counted from the first visible row, because the list opens scrolled to suit the current
    // choice. Option 3 already fits on the first page, so the fifth row is option 4.
    const Vec2 fifth = s.OptionCentre(s.dropdown.FirstVisibleOption() + 4);
    s.ui.PointerMove(1, fifth);
    EXPECT_EQ(s.dropdown.HighlightedOption(), s.dropdown.FirstVisibleOption() + 4);
    s.ui.PointerUp(1, fifth);
    EXPECT_FALSE(s.dropdown.IsOpen());
    EXPECT_EQ(s.dropdown.Value(), 4);

    // A press outside the open list only closes it.
    s.Tap({640, 600});
    // The press is reported as taken although it lies outside the list, so whatever is behind
    // doesn't get it as well.
    EXPECT_TRUE(s.ui.PointerDown(1, {100, 100}));
    s.ui.PointerUp(1, {100, 100});
    EXPECT_FALSE(s.dropdown.IsOpen());
    EXPECT_EQ(s.dropdown.Value(), 4);
    EXPECT_EQ(s.heard, (std::vector<int>{3, 4}));
}

TEST(UiDropdown, LongListScrollsByDragAndOpensAtTheChoice)
{
    DropdownScene s;
    s.dropdown.SetValueWithoutNotify(180);
    EXPECT_EQ(s.caption.text, "Country 180");
    EXPECT_TRUE(s.heard.empty());

    s.Tap({640, 600});
    ASSERT_TRUE(s.dropdown.IsOpen());
    // The list's frame stays put while its rows scroll, so this copy remains valid for the drags
    // below.
    const PixelRect list = s.dropdown.ListRect();
    EXPECT_TRUE(list.Contains(s.OptionCentre(180))) << "the current choice is in view";
    const int first = s.dropdown.FirstVisibleOption();

    // Drag the list up by three rows: no pick on release, rows moved.
    const Vec2 start = list.Center();
    s.ui.PointerDown(1, start);
    s.ui.PointerMove(1, start + Vec2{0, 60});
    // The drag covers 120 in total, and 120 / 40 is three rows. The whole distance counts,
    // including the move that turned the press into a drag.
    s.ui.PointerMove(1, start + Vec2{0, 120});
    s.ui.PointerUp(1, start + Vec2{0, 120});
    EXPECT_TRUE(s.dropdown.IsOpen());
    EXPECT_EQ(s.dropdown.FirstVisibleOption(), first + 3);
    EXPECT_TRUE(s.heard.empty());

    // Scrolling stops at the last option.
    s.ui.PointerDown(1, start);
    s.ui.PointerMove(1, start + Vec2{0, 100000});
    s.ui.PointerUp(1, start + Vec2{0, 100000});
    // One pixel above the list's lower edge is the bottom row, which has to be the last option
    // however far the drag went.
    EXPECT_EQ(s.dropdown.OptionAt({640, list.min.y + 1}), 244);
    s.Tap(s.OptionCentre(244));
    EXPECT_EQ(s.dropdown.Value(), 244);
    EXPECT_EQ(s.heard, (std::vector<int>{244}));

    // Value 180 or 244 would have no option to name, so clearing also resets the choice and the
    // caption.
    s.dropdown.ClearOptions();
    EXPECT_EQ(s.dropdown.Value(), 0);
    EXPECT_EQ(s.caption.text, "");
}

TEST(UiTextInput, TakesTypedTextWithinItsLimitAndEndsOnEnterOrFocusLoss)
{
    UiScene scene;
    TextInput& input = scene.Widget<TextInput>("name", {640, 400}, {400, 60});
    Text& shown = scene.Object("shown", {640, 400}, {400, 60}, &input.transform()).AddComponent<Text>();
    Text& hint = scene.Object("hint", {640, 400}, {400, 60}, &input.transform()).AddComponent<Text>();
    input.textDisplay = &shown;
    input.placeholderDisplay = &hint;
    input.placeholder = "Enter name";
    input.characterLimit = 6;
    std::vector<std::string> ended;
    input.onEndEdit.AddListener([&](std::string_view t) { ended.emplace_back(t); });

    EXPECT_FALSE(scene.ui.TypeText("ignored")) << "nothing has the focus";
    scene.Tap({640, 400});
    ASSERT_TRUE(input.IsFocused());
    EXPECT_TRUE(scene.ui.TypeText("\xC3\x85"  "land"));  // 'Å' is one character of two bytes
    // The field holds five characters, so the space is the sixth and the rest is dropped. The
    // newline doesn't end the edit here, as the backspaces below still work. The count is 6
    // although the text takes 7 bytes.
    EXPECT_TRUE(scene.ui.TypeText(" Islands\n"));
    EXPECT_EQ(input.CurrentText(), "\xC3\x85" "land ");
    EXPECT_EQ(input.CharacterCount(), 6);
    EXPECT_EQ(shown.text, input.CurrentText());
    EXPECT_FALSE(hint.enabled());

    // Takes off the space and then "d", "n", "a" and "l", leaving the two-byte character.
    for (int i = 0; i < 5; ++i) {
        scene.ui.KeyBackspace();
    }
    EXPECT_EQ(input.CurrentText(), "\xC3\x85");
    scene.ui.KeyBackspace();
    EXPECT_EQ(input.CurrentText(), "") << "a two-byte character goes in one backspace";
    EXPECT_TRUE(hint.enabled());
    scene.ui.KeyBackspace();  // on empty: harmless

    // Five characters, then a control character that is dropped without using up the limit, then
    // "+" as the sixth. "R" no longer fits.
    scene.ui.TypeText("D-FOX\x01+R");
    EXPECT_EQ(input.CurrentText(), "D-FOX+") << "control characters are dropped";
    EXPECT_TRUE(scene.ui.KeyEnter());
    EXPECT_FALSE(input.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"D-FOX+"}));
    EXPECT_FALSE(scene.ui.TypeText("x"));

    // A press on empty screen takes the focus away and ends the edit; it is not taken by the UI.
    scene.Tap({640, 400});
    // The earlier text is kept when the field gets the focus again, so this removes the "+" and
    // the second edit ends with "D-FOX".
    scene.ui.KeyBackspace();
    EXPECT_FALSE(scene.ui.PointerDown(1, {50, 50}));
    scene.ui.PointerUp(1, {50, 50});
    EXPECT_FALSE(input.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"D-FOX+", "D-FOX"}));

    // The limit holds for text set by code too: the first six characters are "a name".
    input.SetText("a name far too long");
    EXPECT_EQ(input.CurrentText(), "a name");
}

struct ListScene : UiScene {
    ListScene() : list(Object("board", {640, 360}, {400, 600}).AddComponent<VerticalList>())  // 440..840 x 60..660
    {
        list.object().AddComponent<Image>();
        list.spacing = 5;
        list.padding = {8, 8, 10, 10};
    }

    // Appends rows in reading order. The list keeps each row's height of 30 but sets its width, so
    // the 100 becomes 400 - 8 - 8 = 384 once it is laid out.
    std::vector<Text*> AddRows(int count)
    {
        std::vector<Text*> rows;
        for (int i = 0; i < count; ++i) {
            SceneObject& row = engine.CreateObject("row", &list.transform());
            row.AddComponent<UiRect>().SetSize({100, 30});
            Text& text = row.AddComponent<Text>();
            text.text = std::to_string(i + 1) + ". ";
            rows.push_back(&text);
        }
        return rows;
    }

    VerticalList& list;
};

TEST(UiVerticalList, StacksTwoHundredRowsInOrderWithSpacing)
{
    ListScene s;
    const std::vector<Text*> rows = s.AddRows(200);
    s.ui.UpdateLayout();

    ASSERT_EQ(s.list.RowCount(), 200u);
    // The spacing falls between rows, so there is one gap fewer than rows: 10 + 6000 + 995 + 10 =
    // 7015.
    EXPECT_FLOAT_EQ(s.list.ContentHeight(), 10 + 200 * 30 + 199 * 5 + 10);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const UiRect& rect = *rows[i]->object().GetComponent<UiRect>();
        ASSERT_EQ(s.list.Row(i), &rect);
        // The list's top edge is 660 and its padding 10. Each row takes 30 plus a gap of 5, so row
        // 0 starts at 650 and row 1 at 615.
        const float top = 660.0f - 10.0f - 35.0f * static_cast<float>(i);
        ExpectRect(rect.ScreenRect(), {448, top - 30}, {832, top});
    }
    const auto& drawn = s.ui.DrawList();
    const auto at = [&](std::size_t i) { return std::find(drawn.begin(), drawn.end(), rows[i]->object().GetComponent<UiRect>()); };
    EXPECT_LT(at(0), at(1));
    // Row 198 must be found for its position to come before another, so a row far below the
    // visible part still has its place in the draw list. Being clipped shows in IsVisible instead.
    EXPECT_LT(at(198), at(199));
    EXPECT_TRUE(rows[0]->object().GetComponent<UiRect>()->IsVisible());
    EXPECT_FALSE(rows[100]->object().GetComponent<UiRect>()->IsVisible()) << "clipped by the list";

    // An inactive row gives up its place.
    rows[0]->object().SetActive(false);
    s.ui.UpdateLayout();
    // Row 1 moves up into the first place, whose top is 660 - 10 = 650, leaving no gap behind.
    EXPECT_FLOAT_EQ(rows[1]->object().GetComponent<UiRect>()->ScreenRect().max.y, 650.0f);
}

TEST(UiVerticalList, DragScrollsWithinTheContentAndTakesOverFromARowButton)
{
    ListScene s;
    const std::vector<Text*> rows = s.AddRows(200);
    Button& rowButton = rows[1]->object().AddComponent<Button>();
    // The rows have no Image, so the text has to catch the press for the button.
    rows[1]->raycastTarget = true;
    int clicks = 0;
    rowButton.onClick.AddListener([&] { ++clicks; });

    const Vec2 onRow{640, 660 - 10 - 35 - 15};  // the middle of the second row
    s.Tap(onRow);
    EXPECT_EQ(clicks, 1);

    // Pressing the row's button and dragging up scrolls the list instead of clicking.
    EXPECT_TRUE(s.ui.PointerDown(1, onRow));
    s.ui.PointerMove(1, onRow + Vec2{0, 50});
    // Once the press has become a drag, the list takes the pointer from the button, which
    // therefore doesn't click on release. Dragging up by 100 gives an offset of 100.
    s.ui.PointerMove(1, onRow + Vec2{0, 100});
    s.ui.PointerUp(1, onRow + Vec2{0, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(s.list.ScrollOffset(), 100.0f);
    s.ui.UpdateLayout();
    EXPECT_FLOAT_EQ(rows[0]->object().GetComponent<UiRect>()->ScreenRect().max.y, 750.0f);
    // Row 1 now covers y from 685 to 715, so the point lies on its button, but above the list's
    // top edge at 660, where rows are clipped.
    EXPECT_FALSE(s.ui.IsOverWidget({640, 700})) << "a row scrolled out of the list is not hit";

    s.list.SetScrollOffset(1e6f);
    s.ui.UpdateLayout();
    // The furthest scroll is the content less the view: 7015 - 600 = 6415. The last row then ends
    // 10 above the list's lower edge at 60.
    EXPECT_FLOAT_EQ(s.list.ScrollOffset(), s.list.ContentHeight() - 600.0f);
    EXPECT_FLOAT_EQ(rows[199]->object().GetComponent<UiRect>()->ScreenRect().min.y, 70.0f);
}

TEST(UiVerticalList, RebuiltRowsReplaceDestroyedOnesInTheSameFrame)
{
    ListScene s;
    s.engine.RegisterScene(0, [](Engine&) {});
    const std::vector<Text*> old = s.AddRows(5);
    s.ui.UpdateLayout();
    for (Text* row : old) {
        // The pointers in `old` must not be used after this. The layout that follows already
        // ignores these rows, before any frame has run.
        s.engine.Destroy(row->object());
    }
    const std::vector<Text*> fresh = s.AddRows(2);
    s.ui.UpdateLayout();
    ASSERT_EQ(s.list.RowCount(), 2u);
    EXPECT_EQ(s.list.Row(0), fresh[0]->object().GetComponent<UiRect>());
    // The draw list must hold the same two rows once a whole frame has passed.
    s.engine.RunFrame(kFrame);
    EXPECT_EQ(s.ui.DrawList().size(), 3u);  // the list and its two rows; the canvas object has no rect
}

} // namespace
} // namespace zv
