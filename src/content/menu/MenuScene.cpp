/*
 * Builds the whole menu scene in code: a lit turntable for the gun, and over it a canvas with the
 * gun card, arrows, top bar, shop, settings and leaderboard. The builders create controls, store
 * pointers to them in MenuManager or LeaderboardShowcase, and attach listeners that call back into
 * those two. Texts that depend on the player or the gun are left blank here for them to fill.
 * RegisterTemplates must run before Build, because the leaderboard looks up its row template by
 * name. Within the canvas, the order of building is also the order of drawing.
 */
#include "content/menu/MenuScene.h"

#include "content/GameContext.h"
#include "content/menu/PreviewFraming.h"
#include "content/GunModels.h"
#include "content/guns/GunLooks.h"
#include "content/Primitives.h"
#include "content/SettingsControls.h"
#include "content/Soundscape.h"
#include "menu/MenuManager.h"
#include "menu/Rotate.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/services/leaderboard/NameRule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/VerticalList.h"
#include "services/AdBroker.h"
#include "services/LeaderboardShowcase.h"
#include "services/PurchaseLedger.h"
#include "services/RatePanel.h"
#include "services/UpdateManager.h"

#include <array>
#include <string>

namespace zv {

namespace {

// A dark, cold room with blood-red accents and old-gold coins.
namespace Palette {
// Bars, cards, edges and dividers have an alpha below 1, so the scene behind shows faintly through
// them; fields and controls are opaque so that their text stays readable.
constexpr Rgba kBar{0.035f, 0.04f, 0.055f, 0.92f};
constexpr Rgba kCard{0.055f, 0.06f, 0.08f, 0.88f};
constexpr Rgba kCardEdge{0.42f, 0.07f, 0.05f, 0.9f};
constexpr Rgba kDim{0.0f, 0.0f, 0.0f, 0.7f};
constexpr Rgba kField{0.1f, 0.11f, 0.14f, 1.0f};
constexpr Rgba kControl{0.14f, 0.15f, 0.19f, 1.0f};
constexpr Rgba kAccent{0.62f, 0.09f, 0.06f, 1.0f};
constexpr Rgba kAccentBright{0.82f, 0.16f, 0.1f, 1.0f};
constexpr Rgba kGold{0.88f, 0.7f, 0.28f, 1.0f};
constexpr Rgba kBone{0.9f, 0.87f, 0.8f, 1.0f};
constexpr Rgba kMuted{0.56f, 0.58f, 0.63f, 1.0f};
constexpr Rgba kDivider{0.3f, 0.31f, 0.36f, 0.6f};
// Pictures (flags, insignia, coins, medals, the badge) carry their own colours; white leaves them so.
constexpr Rgba kPicture = Rgba::White();
} // namespace Palette

// These serve as anchors, which are fractions of the parent, and as pivots, which are fractions of
// the control itself. Y counts upward, so offsets from a top edge are negative. For example, PLAY
// has anchor and pivot {1, 0} and position {-40, 40}, which puts its bottom right corner 40 in
// from both edges of the canvas.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kLeftMiddle{0.0f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottomRight{1.0f, 0.0f};
constexpr Vec2 kBottomLeft{0.0f, 0.0f};
constexpr Vec2 kRightMiddle{1.0f, 0.5f};
constexpr Vec2 kTopCentre{0.5f, 1.0f};
constexpr Vec2 kBottomCentre{0.5f, 0.0f};

// Where the preview stands in the world: right of centre, clear of the gun card on the left.
constexpr Vec3 kPreviewCentre{0.36f, 0.0f, 0.0f};
constexpr float kPreviewScale = 1.5f;

// Sprite names count from 01 with two digits, so the padding test is on the zero-based index: 8
// gives rank_09 and 9 gives rank_10.
std::string InsigniaSprite(int index)
{
    return "rank_" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1);
}

// The menu's lines of text never wrap.
TextStyle Line(float fontSize, Rgba colour, TextAlignment alignment = TextAlignment::MiddleLeft)
{
    return {.fontSize = fontSize, .colour = colour, .alignment = alignment, .wrap = false};
}

// The child must keep the name "Label", because LabelOf finds it by that name. With the default
// pivot, `position` places the button's centre; callers that pass a corner or an edge place that
// point instead.
Button& MakeButton(const UiBuilder& ui, std::string name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Rgba colour, std::string_view label, float fontSize, Vec2 pivot = kCentre)
{
    Button& button = ui.PlainButton(std::move(name), parent, anchor, position, size, colour, pivot);
    ui.FillLabel("Label", button.transform(), label, Line(fontSize, Palette::kBone, TextAlignment::MiddleCenter));
    return button;
}

// A card on a thin red edge, the look every panel of the menu shares; on a screen too small for
// it, edge and card shrink together.
SceneObject& Card(const UiBuilder& ui, std::string name, Transform& parent, Vec2 size)
{
    // The edge is 4 larger than the card in both directions, which leaves a border of 2 all round.
    // The card is a child of the edge, so shrinking the edge takes the card with it. The returned
    // object is the inner card, the one to fill.
    Image& edge =
        ui.Picture(name + "Edge", parent, kCentre, {0.0f, 0.0f}, {size.x + 4.0f, size.y + 4.0f}, Palette::kCardEdge);
    edge.object().GetComponent<UiRect>()->SetShrinkToFit(true);
    return ui.Panel(std::move(name), edge.transform(), kCentre, {0.0f, 0.0f}, size, Palette::kCard).object();
}

// A choice in a row of radio-style choices: the red fill shows which one is on.
Toggle& Choice(const UiBuilder& ui, std::string name, Transform& parent, Vec2 position, Vec2 size,
               std::string_view label)
{
    // The fill is inset by 3, so a rim of the control colour stays visible when the choice is on.
    // It takes no presses, which leaves them to the toggle beneath. The label is added after the
    // fill so that the red does not cover the text.
    Toggle& toggle = ui.ToggleBox(std::move(name), parent, kTopLeft, position, size, Palette::kControl, {0.0f, 1.0f});
    SceneObject& check = ui.Fill("Check", toggle.transform());
    check.GetComponent<UiRect>()->SetOffsets({3.0f, 3.0f}, {-3.0f, -3.0f});
    Image& fill = check.AddComponent<Image>();
    fill.color = Palette::kAccent;
    fill.raycastTarget = false;
    toggle.checkmark = Ref<Image>(fill);
    ui.FillLabel("Label", toggle.transform(), label, Line(24.0f, Palette::kBone, TextAlignment::MiddleCenter));
    return toggle;
}

// Sets up the world behind the canvas: the camera, four lights, the room and the mount for the
// gun. Its one link to the rest of the menu is menuGunParent, set at the end, under which the
// shown gun is to hang.
void BuildPreview(Engine& e, MenuManager& menu)
{
    SceneObject& cameraObject = e.CreateObject("MainCamera");
    cameraObject.tag = std::string(Camera::kMainTag);
    constexpr Vec3 kLandscapeEye{0.0f, 0.12f, -1.15f};
    cameraObject.transform().SetPositionAndRotation(kLandscapeEye, Quat::AngleAxis(4.0f, Vec3::Right()));
    Camera& camera = cameraObject.AddComponent<Camera>();
    auto& framing = cameraObject.AddComponent<PreviewFraming>();
    // The landscape place is the one the camera already has, so the two must stay equal. The
    // portrait place lines the eye up with the turntable, since a narrow view has no room for a
    // gun off to the right, and moves it back from 1.15 to 1.5 to fit the gun's length.
    framing.landscapePosition = kLandscapeEye;
    framing.portraitPosition = {kPreviewCentre.x, 0.34f, -1.5f};
    camera.fieldOfView = 60.0f;
    camera.background = {0.018f, 0.018f, 0.026f, 1.0f};

    Light& ambient = e.CreateObject("Ambient").AddComponent<Light>();
    ambient.kind = LightKind::Ambient;
    ambient.colour = {0.32f, 0.36f, 0.5f, 1.0f};
    ambient.intensity = 0.22f;

    SceneObject& keyObject = e.CreateObject("KeyLight");
    // A directional light has no place, only a direction, so just the rotation is set: to the
    // right, down and away from the camera.
    keyObject.transform().SetRotation(Quat::LookRotation({0.45f, -0.6f, 0.65f}));
    Light& key = keyObject.AddComponent<Light>();
    key.kind = LightKind::Directional;
    key.colour = {1.0f, 0.88f, 0.74f, 1.0f};
    key.intensity = 1.05f;

    SceneObject& rimObject = e.CreateObject("RimLight");
    // Lies beyond the gun as the camera sees it, so its red catches the outline rather than the
    // near side. A range of 3 also reaches the backdrop, which gets a little of the colour.
    rimObject.transform().SetPosition(kPreviewCentre + Vec3{0.25f, 0.45f, 0.7f});
    Light& rim = rimObject.AddComponent<Light>();
    rim.kind = LightKind::Point;
    rim.colour = {0.95f, 0.2f, 0.12f, 1.0f};
    rim.intensity = 2.2f;
    rim.range = 3.0f;

    SceneObject& fillObject = e.CreateObject("FillLight");
    // On the camera's side and to the left, a weak cool light that lifts the shadows the warm key
    // light leaves.
    fillObject.transform().SetPosition(kPreviewCentre + Vec3{-0.9f, 0.2f, -0.6f});
    Light& fill = fillObject.AddComponent<Light>();
    fill.kind = LightKind::Point;
    fill.colour = {0.45f, 0.55f, 0.85f, 1.0f};
    fill.intensity = 0.7f;
    fill.range = 3.0f;

    const Primitives::Look wall{{0.06f, 0.06f, 0.072f, 1.0f}, SurfaceTexture::Stone, 1.8f, {0.0f, 0.0f, 0.0f, 1.0f}};
    Primitives::Model(e, "Backdrop", Primitives::UnitBox(), wall, {0.0f, 0.6f, 2.6f}, {9.0f, 5.0f, 0.2f});
    const Primitives::Look floor{{0.05f, 0.05f, 0.058f, 1.0f}, SurfaceTexture::Flagstones, 1.6f, {0.0f, 0.0f, 0.0f, 1.0f}};
    Primitives::Model(e, "Floor", Primitives::UnitBox(), floor, {0.0f, -0.36f, 1.2f}, {9.0f, 0.04f, 6.0f});
    const Primitives::Look plinth{{0.08f, 0.08f, 0.1f, 1.0f}, SurfaceTexture::Noise, 6.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    Primitives::Model(e, "Plinth", Primitives::UnitCylinder(), plinth, kPreviewCentre + Vec3{0.0f, -0.3f, 0.0f},
                      {0.95f, 0.1f, 0.95f});
    // The disc is 1.0 wide against the plinth's 0.95, so it shows as a glowing red rim around the
    // top.
    const Primitives::Look glow{{0.22f, 0.03f, 0.02f, 1.0f}, SurfaceTexture::Noise, 4.0f, {0.22f, 0.03f, 0.015f, 1.0f}};
    Primitives::Model(e, "PlinthGlow", Primitives::UnitCylinder(), glow, kPreviewCentre + Vec3{0.0f, -0.245f, 0.0f},
                      {1.0f, 0.012f, 1.0f});

    // The holder turns under the finger; the mount moves the grip back so the gun spins about its middle.
    SceneObject& holder = e.CreateObject("GunHolder");
    // The quarter turn about the vertical brings the gun's length, its z axis, across the view, so
    // the menu opens on its side. The collider's long side of 0.9 lies along that same axis.
    holder.transform().SetPositionAndRotation(kPreviewCentre, Quat::AngleAxis(90.0f, Vec3::Up()));
    holder.transform().SetLocalScale({kPreviewScale, kPreviewScale, kPreviewScale});
    holder.AddComponent<BoxCollider>().size = {0.3f, 0.4f, 0.9f};
    holder.AddComponent<Rotate>();
    SceneObject& mount = e.CreateObject("GunMount", &holder.transform());
    // The offset is in the holder's space and grows with its scale: 0.16 becomes 0.16 * 1.5 = 0.24
    // in the world. It belongs to the mount and not the holder, because the holder's origin is the
    // point the gun turns about.
    mount.transform().SetLocalPosition({0.0f, 0.0f, -0.16f});
    menu.menuGunParent = &mount.transform();
}

// The bar is built before the panels its buttons open, so the buttons are handed back and
// connected once those panels exist.
struct TopBarButtons {
    Button* shop = nullptr;
    Button* leaderboard = nullptr;
    Button* settings = nullptr;
};

TopBarButtons BuildTopBar(UiBuilder& ui, Transform& canvas, MenuManager& menu)
{
    SceneObject& bar = ui.Panel("TopBar", canvas, kTopLeft, {0.0f, 0.0f}, {1280.0f, 84.0f}, Palette::kBar, {0.0f, 1.0f})
                           .object();
    // Anchoring to both top corners replaces the fixed width of 1280: the bar spans whatever width
    // the canvas has and keeps its height of 84.
    bar.GetComponent<UiRect>()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f}).SetOffsets({0.0f, -84.0f}, {0.0f, 0.0f});
    Transform& t = bar.transform();

    menu.rankImage =
        &ui.Picture("RankImage", t, kLeftMiddle, {24.0f, 0.0f}, {60.0f, 60.0f}, Palette::kPicture, kLeftMiddle);
    menu.levelText = &ui.Label("LevelText", t, kLeftMiddle, {96.0f, 0.0f}, {130.0f, 60.0f}, "",
                               Line(32.0f, Palette::kBone, TextAlignment::MiddleLeft), kLeftMiddle);

    // The coins and the buttons hang from the right edge, so narrow screens keep them all in view; a
    // portrait bar has room for the coins only, and the two buttons go to a row under it.
    Image& coin =
        ui.Picture("CoinIcon", t, kRightMiddle, {-542.0f, 0.0f}, {36.0f, 36.0f}, Palette::kPicture, kRightMiddle);
    coin.sprite = "coin";
    // Portrait moves the coin, the bank text and the shop button right by the same 334, into the
    // space the other two buttons leave: -542 becomes -208, -424 becomes -90 and -356 becomes -22.
    // Change one of them and the others must follow, or they overlap.
    UiBuilder::Portrait(coin.object(), kRightMiddle, {-208.0f, 0.0f}, {36.0f, 36.0f}, kRightMiddle);
    menu.bankText = &ui.Label("BankText", t, kRightMiddle, {-424.0f, 0.0f}, {110.0f, 60.0f}, "0",
                              Line(32.0f, Palette::kGold, TextAlignment::MiddleLeft), kRightMiddle);
    UiBuilder::Portrait(menu.bankText->object(), kRightMiddle, {-90.0f, 0.0f}, {110.0f, 60.0f}, kRightMiddle);
    TopBarButtons buttons;
    buttons.shop = &MakeButton(ui, "ShopButton", t, kRightMiddle, {-356.0f, 0.0f}, {60.0f, 60.0f}, Palette::kControl,
                                  "+", 38.0f, kRightMiddle);
    UiBuilder::Portrait(buttons.shop->object(), kRightMiddle, {-22.0f, 0.0f}, {60.0f, 60.0f}, kRightMiddle);
    buttons.leaderboard = &MakeButton(ui, "LeaderboardButton", t, kRightMiddle, {-184.0f, 0.0f}, {150.0f, 60.0f},
                                         Palette::kControl, "RANKS", 26.0f, kRightMiddle);
    // Still a child of the bar, but anchored to its bottom edge: a centre 50 below and a height of
    // 60 put the button 20 to 80 under the bar.
    UiBuilder::Portrait(buttons.leaderboard->object(), kBottomRight, {-184.0f, -50.0f}, {150.0f, 60.0f}, kRightMiddle);
    buttons.settings = &MakeButton(ui, "SettingsButton", t, kRightMiddle, {-22.0f, 0.0f}, {150.0f, 60.0f},
                                      Palette::kControl, "SETTINGS", 24.0f, kRightMiddle);
    UiBuilder::Portrait(buttons.settings->object(), kBottomRight, {-22.0f, -50.0f}, {150.0f, 60.0f}, kRightMiddle);

    // The name stands in a corner of its own: the bar of a narrow screen has no room left for it.
    Text& title = ui.Label("Title", canvas, kBottomLeft, {24.0f, 24.0f}, {240.0f, 60.0f}, "ZORVANE",
                           Line(40.0f, Palette::kAccentBright, TextAlignment::MiddleLeft), {0.0f, 0.0f});
    // The bar is 84 high and its lower row is centred 50 beneath it, so -134 puts the name on the
    // same line as the two buttons, at the opposite edge.
    UiBuilder::Portrait(title.object(), kTopLeft, {24.0f, -134.0f}, {240.0f, 60.0f}, kLeftMiddle);
    return buttons;
}

// The listener keeps a reference to the panel, so the panel must last as long as the button; here
// both belong to the menu's canvas.
void Opens(Button& button, SceneObject& panel)
{
    button.onClick.AddListener([&panel] { panel.SetActive(true); });
}

// The accent strip and the card are separate children of the canvas, so both need their own
// portrait rule. The strip starts at 30 and is 4 wide, and the card starts at 34, so they touch;
// move them together. Everything inside hangs from the card and needs no rule of its own.
void BuildGunCard(UiBuilder& ui, Transform& canvas, MenuManager& menu)
{
    // In portrait the card goes under the top rows and the turntable shows below it.
    SceneObject& edge =
        ui.Picture("GunCardEdge", canvas, kLeftMiddle, {30.0f, -6.0f}, {4.0f, 420.0f}, Palette::kAccent, kLeftMiddle)
            .object();
    UiBuilder::Portrait(edge, kTopLeft, {30.0f, -184.0f}, {4.0f, 420.0f}, {0.0f, 1.0f});
    SceneObject& card =
        ui.Panel("GunCard", canvas, kLeftMiddle, {34.0f, -6.0f}, {400.0f, 420.0f}, Palette::kCard, kLeftMiddle)
            .object();
    UiBuilder::Portrait(card, kTopLeft, {34.0f, -184.0f}, {400.0f, 420.0f}, {0.0f, 1.0f});
    Transform& t = card.transform();
    constexpr Vec2 pivot{0.0f, 1.0f};
    ui.Label("Caption", t, kTopLeft, {24.0f, -18.0f}, {250.0f, 28.0f}, "ARSENAL",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    menu.gunFlagImage =
        &ui.Picture("GunFlag", t, kTopRight, {-20.0f, -16.0f}, {72.0f, 48.0f}, Palette::kPicture, {1.0f, 1.0f});
    // The name's box ends at 24 + 280 = 304, just short of the flag, whose left edge is at 400 -
    // 20 - 72 = 308. The two overlap in height, so a wider name would run under the flag.
    menu.gunNameTitle = &ui.Label("GunName", t, kTopLeft, {24.0f, -52.0f}, {280.0f, 60.0f}, "",
                                  Line(40.0f, Palette::kBone, TextAlignment::MiddleLeft), pivot);
    menu.gunType = &ui.Label("GunType", t, kTopLeft, {24.0f, -116.0f}, {360.0f, 34.0f}, "",
                             Line(24.0f, Palette::kAccentBright, TextAlignment::MiddleLeft), pivot);
    ui.Picture("Divider", t, kTopLeft, {24.0f, -166.0f}, {352.0f, 2.0f}, Palette::kDivider, pivot);
    // The three figures follow one another every 56, which leaves 16 between boxes 40 high.
    menu.bulletFireRite = &ui.Label("FireRate", t, kTopLeft, {24.0f, -190.0f}, {352.0f, 40.0f}, "",
                                    Line(28.0f, Palette::kBone, TextAlignment::MiddleLeft), pivot);
    menu.menzil = &ui.Label("Range", t, kTopLeft, {24.0f, -246.0f}, {352.0f, 40.0f}, "",
                            Line(28.0f, Palette::kBone, TextAlignment::MiddleLeft), pivot);
    menu.bulletCount = &ui.Label("Magazine", t, kTopLeft, {24.0f, -302.0f}, {352.0f, 40.0f}, "",
                                 Line(28.0f, Palette::kBone, TextAlignment::MiddleLeft), pivot);
    ui.Label("Hint", t, kTopLeft, {24.0f, -370.0f}, {352.0f, 30.0f}, "Drag the gun to turn it",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
}

void BuildCarouselControls(UiBuilder& ui, Transform& canvas, MenuManager& menu)
{
    // The arrows frame the turntable: beside the card and at the right edge in landscape, at both
    // edges under the card in portrait.
    menu.leftButton = &MakeButton(ui, "LeftButton", canvas, kLeftMiddle, {502.0f, -10.0f}, {96.0f, 150.0f},
                                     Palette::kControl, "<", 64.0f);
    // A height of 0.32 is a fraction of the canvas, so in portrait the arrows keep their place
    // beside the turntable on screens of different heights.
    UiBuilder::Portrait(menu.leftButton->object(), {0.0f, 0.32f}, {72.0f, 0.0f}, {96.0f, 150.0f});
    menu.leftButton->onClick.AddListener([&menu] { menu.LefttButton(); });
    menu.rightButton = &MakeButton(ui, "RightButton", canvas, kRightMiddle, {-90.0f, -10.0f}, {96.0f, 150.0f},
                                      Palette::kControl, ">", 64.0f);
    UiBuilder::Portrait(menu.rightButton->object(), {1.0f, 0.32f}, {-72.0f, 0.0f}, {96.0f, 150.0f});
    menu.rightButton->onClick.AddListener([&menu] { menu.RightButton(); });

    menu.playButton = &MakeButton(ui, "PlayButton", canvas, kBottomRight, {-40.0f, 40.0f}, {360.0f, 110.0f},
                                     Palette::kAccent, "PLAY", 48.0f, {1.0f, 0.0f});
    UiBuilder::Portrait(menu.playButton->object(), kBottomCentre, {0.0f, 40.0f}, {360.0f, 110.0f}, {0.5f, 0.0f});
    menu.playButton->onClick.AddListener([&menu] { menu.PlayButton(MenuScene::kFirstLevelScene); });

    // The lock rests at height 0 inside its slot and is parked at 2000, far above the screen. It
    // covers PLAY, with BUY above PLAY's top edge: PLAY shows as soon as a gun is bought, and a
    // second tap on BUY must not land on it.
    SceneObject& slot = ui.Node("LockSlot", canvas, kBottomRight, {-40.0f, 40.0f}, {360.0f, 176.0f}, {1.0f, 0.0f});
    UiBuilder::Portrait(slot, kBottomCentre, {0.0f, 40.0f}, {360.0f, 176.0f}, {0.5f, 0.0f});
    // The lock is 2 larger than its slot on each side, so no edge of PLAY shows around it.
    // Measured from the slot's bottom, BUY runs from 116 to 168 while PLAY ends at 110, and those
    // 6 units are what keeps a second tap off PLAY. Orientation moves the slot alone, so the
    // lock's height within it means the same in both layouts.
    SceneObject& lock =
        ui.Panel("GunLock", slot.transform(), kCentre, {0.0f, 0.0f}, {364.0f, 180.0f}, Palette::kCardEdge, kCentre)
            .object();
    menu.gunLock = &lock;
    Transform& t = lock.transform();
    Image& inner = ui.Fill("LockCard", t).AddComponent<Image>();
    inner.color = Palette::kCard;
    inner.raycastTarget = false;
    // The inset of 2 lets the panel's red show as a border, the same look Card gives the other
    // panels.
    inner.object().GetComponent<UiRect>()->SetOffsets({2.0f, 2.0f}, {-2.0f, -2.0f});
    ui.Label("Locked", t, kTopLeft, {20.0f, -18.0f}, {170.0f, 36.0f}, "LOCKED",
             Line(22.0f, Palette::kAccentBright, TextAlignment::MiddleLeft), {0.0f, 1.0f});
    ui.Picture("PriceCoin", t, kLeftMiddle, {20.0f, -40.0f}, {36.0f, 36.0f}, Palette::kPicture, kLeftMiddle).sprite =
        "coin";
    menu.gunPrice = &ui.Label("GunPrice", t, kLeftMiddle, {64.0f, -40.0f}, {200.0f, 56.0f}, "",
                              Line(36.0f, Palette::kGold, TextAlignment::MiddleLeft), kLeftMiddle);
    menu.unlockGun = &MakeButton(ui, "UnlockGun", t, kTopRight, {-12.0f, -10.0f}, {150.0f, 52.0f},
                                    Palette::kAccent, "BUY", 30.0f, {1.0f, 1.0f});
    menu.unlockGun->onClick.AddListener([&menu] { menu.UnlockGunWithCoin(); });
}

// Returns the text of the first direct child named "Label", or null if there is none. The callers
// here pass controls made by MakeButton and Choice, which both add that child, and use the result
// without a test; rename the child there and the shop would follow a null pointer.
Text* LabelOf(SceneObject& control)
{
    for (Transform* child : control.transform().Children()) {
        if (child->object().name == "Label") {
            return child->object().GetComponent<Text>();
        }
    }
    return nullptr;
}

// Makes the shared frame of the three panels: a dim layer over the whole canvas, a card with a
// title, and a close button. `card` is an output, set to the transform the caller fills. The panel
// is already hidden when it returns, so callers add their content to an inactive object and Opens
// shows it later.
SceneObject& Modal(UiBuilder& ui, Transform& canvas, std::string name, Vec2 cardSize, std::string_view title,
                   Transform*& card)
{
    SceneObject& modal = ui.Fill(name, canvas);
    Image& dim = ui.Fill("Dim", modal.transform()).AddComponent<Image>();
    dim.color = Palette::kDim;
    SceneObject& body = Card(ui, name + "Card", modal.transform(), cardSize);
    card = &body.transform();
    // The title keeps clear of the close button at its right.
    ui.Label("Title", body.transform(), kTopLeft, {32.0f, -20.0f}, {cardSize.x - 222.0f, 56.0f}, title,
             Line(38.0f, Palette::kBone, TextAlignment::MiddleLeft), {0.0f, 1.0f});
    // The button's left edge is 170 from the card's right, and the title ends 190 from it. On the
    // shop's 640 card that is 470 against 450, a gap of 20.
    Button& close = MakeButton(ui, "Close", body.transform(), kTopRight, {-20.0f, -20.0f}, {150.0f, 60.0f},
                                  Palette::kControl, "CLOSE", 24.0f, {1.0f, 1.0f});
    close.onClick.AddListener([&modal] { modal.SetActive(false); });
    modal.SetActive(false);
    return modal;
}

SceneObject& BuildShop(UiBuilder& ui, Transform& canvas, MenuManager& menu)
{
    Transform* card = nullptr;
    SceneObject& shop = Modal(ui, canvas, "ShopPanel", {640.0f, 380.0f}, "COIN SHOP", card);
    menu.shopStatus =
        &ui.Label("Subtitle", *card, kTopLeft, {32.0f, -84.0f}, {576.0f, 30.0f}, "Not enough coins? Stock up here.",
                  Line(20.0f, Palette::kMuted, TextAlignment::MiddleLeft), {0.0f, 1.0f});
    // Offers are 180 wide and stand every 196, so a third starts at 424 and ends at 604 on a card
    // of 640. A fourth pack in the ledger would run off the card.
    for (std::size_t i = 0; i < PurchaseLedger::kCoinPacks.size(); ++i) {
        const std::int32_t amount = PurchaseLedger::kCoinPacks[i].coins;
        const float x = 32.0f + static_cast<float>(i) * 196.0f;
        Button& offer = MakeButton(ui, "Offer" + std::to_string(amount), *card, kTopLeft, {x, -136.0f},
                                      {180.0f, 130.0f}, Palette::kControl, "+" + std::to_string(amount), 36.0f,
                                      {0.0f, 1.0f});
        // Raising the label's lower edge by 44 makes room for the price, which fills the strip
        // from 10 to 44 above the button's bottom.
        LabelOf(offer.object())->object().GetComponent<UiRect>()->SetOffsets({0.0f, 44.0f}, {0.0f, 0.0f});
        Text& price = ui.Label("Price", offer.transform(), kBottomCentre, {0.0f, 10.0f}, {164.0f, 34.0f}, "",
                               Line(22.0f, Palette::kGold, TextAlignment::MiddleCenter), {0.5f, 0.0f});
        // The button, the price and the index given to BuyCoinPack all follow the ledger's order,
        // so the two lists must grow together, one entry for each pack.
        menu.packButtons.push_back(&offer);
        menu.packPrices.push_back(&price);
        offer.onClick.AddListener([&menu, i] { menu.BuyCoinPack(i); });
    }
    // The amount here is caption text only: AdWatchEarn is called without a number, so a changed
    // reward needs a changed caption.
    Button& advert = MakeButton(ui, "AdvertOffer", *card, kTopLeft, {32.0f, -290.0f}, {576.0f, 64.0f},
                                   Palette::kControl, "WATCH AN AD: +500", 28.0f, {0.0f, 1.0f});
    advert.onClick.AddListener([&menu] { menu.AdWatchEarn(); });
    return shop;
}

// Appends one toggle for each label, in order, so a toggle's place in the list is the number of
// the setting it stands for. The choices stand every 168 with a width of 156, which ends the third
// at 568 + 156 = 724. The prefix keeps object names apart, as in "QualityLow" and "HardnessEasy".
void ChoiceRow(UiBuilder& ui, Transform& card, float y, std::string_view caption,
               const std::array<std::string_view, 3>& labels, std::vector<Toggle*>& toggles, const std::string& prefix)
{
    ui.Label(prefix + "Caption", card, kTopLeft, {32.0f, y}, {200.0f, 64.0f}, caption,
             Line(24.0f, Palette::kMuted, TextAlignment::MiddleLeft), {0.0f, 1.0f});
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float x = 232.0f + static_cast<float>(i) * 168.0f;
        toggles.push_back(&Choice(ui, prefix + std::string(labels[i]), card, {x, y}, {156.0f, 64.0f}, labels[i]));
    }
}

SceneObject& BuildSettings(UiBuilder& ui, Transform& canvas, MenuManager& menu)
{
    Transform* card = nullptr;
    SceneObject& settings = Modal(ui, canvas, "SettingsPanel", {780.0f, 860.0f}, "SETTINGS", card);

    ChoiceRow(ui, *card, -100.0f, "GRAPHICS", {"Low", "Medium", "High"}, menu.qualityToggles, "Quality");
    ChoiceRow(ui, *card, -184.0f, "DIFFICULTY", {"Easy", "Normal", "Hard"}, menu.hardnessToggles, "Hardness");
    // The listener ignores the toggle's new value and passes only its position, whether the toggle
    // went on or off. The index is copied into each listener, as the loop variable is gone when it
    // runs. Positions count from the front of the list, so the list must be empty before ChoiceRow
    // fills it.
    for (std::size_t i = 0; i < menu.qualityToggles.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        menu.qualityToggles[i]->onValueChanged.AddListener([&menu, index](bool) { menu.SetQuality(index); });
    }
    for (std::size_t i = 0; i < menu.hardnessToggles.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        menu.hardnessToggles[i]->onValueChanged.AddListener([&menu, index](bool) { menu.SetHardness(index); });
    }

    ui.Label("VibrationCaption", *card, kTopLeft, {32.0f, -268.0f}, {200.0f, 64.0f}, "VIBRATION",
             Line(24.0f, Palette::kMuted, TextAlignment::MiddleLeft), {0.0f, 1.0f});
    // A single switch borrows the look of a choice. Its caption has to tell the state, so the
    // label is handed to the menu along with the toggle.
    menu.vibrateToggle = &Choice(ui, "Vibration", *card, {232.0f, -268.0f}, {156.0f, 64.0f}, "Off");
    menu.vibrateLabel = LabelOf(menu.vibrateToggle->object());
    menu.vibrateToggle->onValueChanged.AddListener([&menu](bool) { menu.SetVibration(); });

    // The same block of settings the pause panel uses, here 716 wide: the card's 780 less a margin
    // of 32 on both sides. It has the space down to the divider at -740.
    SettingsControls::Build(ui.engine(), *card, {32.0f, -350.0f}, 716.0f);

    ui.Picture("Divider", *card, kTopLeft, {32.0f, -740.0f}, {716.0f, 2.0f}, Palette::kDivider, {0.0f, 1.0f});
    struct Link {
        std::string_view label;
        void (MenuManager::*open)();
    };
    // Pairs each caption with the menu method it opens, so a new link is one more entry. Four
    // buttons of 170 every 182 end at 578 + 170 = 748, exactly the right margin of the card, so a
    // fifth would need narrower ones.
    constexpr std::array<Link, 4> kLinks = {{{"RATE", &MenuManager::RateApp},
                                             {"PRIVACY", &MenuManager::Privacy},
                                             {"FEEDBACK", &MenuManager::Feedback},
                                             {"VIDEOS", &MenuManager::Youtube}}};
    for (std::size_t i = 0; i < kLinks.size(); ++i) {
        const Link link = kLinks[i];
        const float x = 32.0f + static_cast<float>(i) * 182.0f;
        Button& button = MakeButton(ui, "Link" + std::string(link.label), *card, kTopLeft, {x, -764.0f},
                                       {170.0f, 72.0f}, Palette::kControl, link.label, 24.0f, {0.0f, 1.0f});
        // The entry is captured by value, because the table and the loop's copy are both gone by
        // the time a press arrives.
        button.onClick.AddListener([&menu, link] { (menu.*link.open)(); });
    }
    return settings;
}

// Fills the panel in two columns: the player's own name, country, submit button and score on the
// left, and the list of scores on the right. The controls are stored in `board`, which does the
// work; this function adds neither countries nor rows.
SceneObject& BuildLeaderboard(Engine& e, UiBuilder& ui, Transform& canvas, LeaderboardShowcase& board)
{
    Transform* card = nullptr;
    SceneObject& panel = Modal(ui, canvas, "LeaderboardPanel", {1140.0f, 620.0f}, "LEADERBOARD", card);
    constexpr Vec2 pivot{0.0f, 1.0f};

    ui.Label("NameCaption", *card, kTopLeft, {32.0f, -96.0f}, {340.0f, 28.0f}, "NAME",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    SceneObject& input = ui.Node("NameInput", *card, kTopLeft, {32.0f, -126.0f}, {360.0f, 64.0f}, pivot);
    input.AddComponent<Image>().color = Palette::kField;
    TextInput& nameInput = input.AddComponent<TextInput>();
    // The field takes only what the board would list: its rule, measured on the normal form it stores.
    nameInput.accepts = [](std::string_view name) {
        const NameRule::Verdict verdict = NameRule::Check(name).verdict;
        return verdict == NameRule::Verdict::Accepted || verdict == NameRule::Verdict::Empty;
    };
    nameInput.placeholder = "Your name";
    Text& typed =
        ui.FillLabel("Label", input.transform(), "", Line(26.0f, Palette::kBone, TextAlignment::MiddleCenter));
    typed.alignment = TextAlignment::MiddleLeft;
    typed.object().GetComponent<UiRect>()->SetOffsets({14.0f, 0.0f}, {-14.0f, 0.0f});
    // The hint and the typed text fill the same rectangle with the same inset of 14 and the same
    // alignment, so the letters appear just where the hint stood. Keep the two sets of values
    // equal.
    Text& hint = ui.FillLabel("Label", input.transform(), "Your name",
                              Line(26.0f, Palette::kMuted, TextAlignment::MiddleCenter));
    hint.alignment = TextAlignment::MiddleLeft;
    hint.object().GetComponent<UiRect>()->SetOffsets({14.0f, 0.0f}, {-14.0f, 0.0f});
    nameInput.textDisplay = Ref<Text>(typed);
    nameInput.placeholderDisplay = Ref<Text>(hint);
    board._playerUsernameInput = &nameInput;

    ui.Label("CountryCaption", *card, kTopLeft, {32.0f, -206.0f}, {340.0f, 28.0f}, "COUNTRY",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    SceneObject& drop = ui.Node("CountryDropdown", *card, kTopLeft, {32.0f, -236.0f}, {360.0f, 64.0f}, pivot);
    drop.AddComponent<Image>().color = Palette::kField;
    Dropdown& countries = drop.AddComponent<Dropdown>();
    countries.optionHeight = 48.0f;
    // Seven options of 48 make the open list at most 336 high before it has to scroll.
    countries.maxVisibleOptions = 7;
    Text& caption =
        ui.FillLabel("Label", drop.transform(), "", Line(24.0f, Palette::kBone, TextAlignment::MiddleCenter));
    caption.alignment = TextAlignment::MiddleLeft;
    caption.object().GetComponent<UiRect>()->SetOffsets({14.0f, 0.0f}, {-14.0f, 0.0f});
    countries.captionText = Ref<Text>(caption);
    board.countriesDropdown = &countries;

    Button& submit = MakeButton(ui, "Submit", *card, kTopLeft, {32.0f, -324.0f}, {360.0f, 76.0f}, Palette::kAccent,
                                   "SUBMIT", 32.0f, pivot);
    submit.onClick.AddListener([&board] { board.Submit(); });

    ui.Picture("Divider", *card, kTopLeft, {32.0f, -432.0f}, {360.0f, 2.0f}, Palette::kDivider, pivot);
    board.playerRankImage =
        &ui.Picture("PlayerRank", *card, kTopLeft, {32.0f, -456.0f}, {72.0f, 72.0f}, Palette::kGold, pivot);
    board._playerScoreText = &ui.Label("PlayerScore", *card, kTopLeft, {120.0f, -456.0f}, {280.0f, 72.0f}, "",
                                       Line(28.0f, Palette::kBone, TextAlignment::MiddleLeft), pivot);

    ui.Picture("ListBack", *card, kTopRight, {-24.0f, -150.0f}, {684.0f, 446.0f}, Palette::kField, {1.0f, 1.0f});
    // The headings must match the columns in BuildRow. The list's left edge is 708 from the card's
    // right and its rows are inset by 12, so a row starts at -696. The name column at 100 in the
    // row gives -596, the score at 340 gives -356 and the country at 460 gives -236.
    ui.Label("HeadPosition", *card, kTopRight, {-696.0f, -104.0f}, {60.0f, 36.0f}, "#",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    ui.Label("HeadName", *card, kTopRight, {-596.0f, -104.0f}, {200.0f, 36.0f}, "NAME",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    ui.Label("HeadScore", *card, kTopRight, {-356.0f, -104.0f}, {100.0f, 36.0f}, "SCORE",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    ui.Label("HeadCountry", *card, kTopRight, {-236.0f, -104.0f}, {180.0f, 36.0f}, "COUNTRY",
             Line(18.0f, Palette::kMuted, TextAlignment::MiddleLeft), pivot);
    SceneObject& list = ui.Node("Rows", *card, kTopRight, {-24.0f, -150.0f}, {684.0f, 446.0f}, {1.0f, 1.0f});
    // The image is invisible but still catches presses, so the gaps between rows belong to the
    // list as well as the rows themselves.
    Image& catcher = list.AddComponent<Image>();
    catcher.color = Rgba::Clear();
    VerticalList& rows = list.AddComponent<VerticalList>();
    rows.spacing = 4.0f;
    rows.padding = {12.0f, 12.0f, 10.0f, 10.0f};
    board._leaderboardParent = &list.transform();
    // Finds the builder that RegisterTemplates stored under this name, so the registration has to
    // come first.
    board._leaderboardEntry = e.templates().Find(MenuScene::kRowTemplate);
    return panel;
}

// Builds one blank line of the leaderboard. The row object itself carries the text for the
// position, and the other columns are its children. Medals and badge start hidden, so a row
// without honours needs nothing switched off.
SceneObject& BuildRow(Engine& e)
{
    UiBuilder ui(e);
    SceneObject& row = e.CreateObject("LeaderboardRow");
    // A width of 660 is the list's 684 less its padding of 12 on both sides.
    row.AddComponent<UiRect>().SetAnchor({0.0f, 1.0f}).SetPivot({0.0f, 1.0f}).SetSize({660.0f, 46.0f});
    Text& position = row.AddComponent<Text>();
    position.fontSize = 22.0f;
    position.color = Palette::kMuted;
    position.alignment = TextAlignment::MiddleLeft;
    position.wrap = false;
    Transform& t = row.transform();

    ui.Label("Name", t, kLeftMiddle, {100.0f, 0.0f}, {236.0f, 40.0f}, "",
             Line(24.0f, Palette::kBone, TextAlignment::MiddleLeft), kLeftMiddle);
    ui.Label("Score", t, kLeftMiddle, {340.0f, 0.0f}, {90.0f, 40.0f}, "",
             Line(24.0f, Palette::kGold, TextAlignment::MiddleLeft), kLeftMiddle);
    Text& country = ui.Label("Country", t, kLeftMiddle, {460.0f, 0.0f}, {118.0f, 40.0f}, "",
                             Line(16.0f, Palette::kMuted, TextAlignment::MiddleLeft), kLeftMiddle);
    Transform& c = country.object().transform();
    // The medals hang from the right edge of the country's box, which is at 460 + 118 = 578 in the
    // row. Their centres fall at 590, 608 and 626, and the last ends at 633, inside the row's 660.
    // They are children of the country text, so moving that column moves them too.
    for (int mark = 0; mark < 3; ++mark) {
        Image& medal = ui.Picture("Medal" + std::to_string(mark), c, {1.0f, 0.5f},
                                  {12.0f + 18.0f * static_cast<float>(mark), 0.0f}, {14.0f, 14.0f}, Palette::kPicture);
        medal.sprite = "medal";
        medal.object().SetActive(false);
    }
    // Centred 14 left of the country column, at 446 in the row, it fits in the gap after the
    // score, which ends at 430.
    Image& badge = ui.Picture("Badge", c, kLeftMiddle, {-14.0f, 0.0f}, {18.0f, 18.0f}, Palette::kPicture);
    badge.sprite = "badge";
    badge.object().SetActive(false);
    ui.Picture("Rank", t, kLeftMiddle, {52.0f, 0.0f}, {36.0f, 36.0f}, Palette::kPicture, kLeftMiddle);
    return row;
}

} // namespace

void MenuScene::RegisterTemplates(Engine& engine)
{
    // The turntable shows the very model the hand holds: "Menu." and the look's name.
    for (const GunLook& look : GunLooks::All()) {
        const std::string name = "Menu." + std::string(look.name);
        // The name is copied because it belongs to one turn of the loop, but the look is held by
        // reference: the list from GunLooks::All must outlive the registered templates, which run
        // long after this function returns.
        engine.templates().Register(name, [name, &look](Engine& e) -> SceneObject& {
            return GunModels::Build(e, name, look);
        });
    }
    engine.templates().Register(std::string(kRowTemplate), [](Engine& e) -> SceneObject& { return BuildRow(e); });
}

// Creates the manager first, since the builders after it store their controls there, and then the
// canvas from back to front. The context supplies the catalogue, the addresses and the advert
// units.
void MenuScene::Build(Engine& engine, const GameContext& context)
{
    if (TouchControls* controls = engine.FindSystem<TouchControls>()) {
        controls->enabled = false;  // no walking or shooting in the menu
    }
    SceneObject& menuObject = engine.CreateObject("Menu");
    MenuManager& menu = menuObject.AddComponent<MenuManager>();
    // Only the address of the catalogue is kept, so the context must live as long as the menu
    // does.
    menu.gunList = &context.catalogue;
    menu.storePagePrefix = context.storePagePrefix;
    menu.privacyAddress = context.privacyAddress;
    menu.feedbackAddress = context.feedbackAddress;
    menu.videoChannelAddress = context.videoChannelAddress;

    BuildPreview(engine, menu);
    Soundscape::Build(engine, 0);

    SceneObject& canvasObject = engine.CreateObject("MenuCanvas");
    canvasObject.AddComponent<UiCanvas>();
    Transform& canvas = canvasObject.transform();
    UiBuilder ui(engine);

    BuildGunCard(ui, canvas, menu);
    BuildCarouselControls(ui, canvas, menu);
    const TopBarButtons bar = BuildTopBar(ui, canvas, menu);

    // Always on, so that a stored name is uploaded at every start of the menu; only its panel opens and closes.
    SceneObject& boardObject = ui.Fill("Leaderboard", canvas);
    LeaderboardShowcase& board = boardObject.AddComponent<LeaderboardShowcase>();
    // The sprite for rank i goes to place i, so the list can be indexed by a zero-based rank.
    for (int i = 0; i < kInsigniaCount; ++i) {
        board.armyRanks.push_back(InsigniaSprite(i));
    }
    menu.leaderboardShowCase = &board;

    // The panels come last so that they draw over, and take presses before, everything else.
    SceneObject& shop = BuildShop(ui, canvas, menu);
    menu.shopPanel = &shop;
    SceneObject& settings = BuildSettings(ui, canvas, menu);
    SceneObject& boardPanel = BuildLeaderboard(engine, ui, boardObject.transform(), board);
    // The buttons are connected only now, when all three panels exist.
    Opens(*bar.shop, shop);
    Opens(*bar.settings, settings);
    Opens(*bar.leaderboard, boardPanel);

    // The broker's own root survives scene loads; a copy made by a later menu removes itself.
    SceneObject& brokerObject = engine.CreateObject("AdBroker");
    AdBroker& broker = brokerObject.AddComponent<AdBroker>();
    // One configured unit serves both platforms. Without one, the broker keeps the values it was
    // created with, and the same holds for the banner below.
    if (!context.rewardedAdUnit.empty()) {
        broker._adUnitIdRewardedAndroid = context.rewardedAdUnit;
        broker._adUnitIdRewardedIos = context.rewardedAdUnit;
    }
    if (!context.bannerAdUnit.empty()) {
        broker._adUnitIdBannerAndroid = context.bannerAdUnit;
        broker._adUnitIdBannerIos = context.bannerAdUnit;
    }
    // Nothing keeps the result; the call is made for its effect on the menu's canvas.
    RatePanel(engine, *canvasObject.GetComponent<UiCanvas>(), false, context.storePagePrefix);
    engine.CreateObject("UpdateCheck").AddComponent<UpdateManager>();
}

} // namespace zv
