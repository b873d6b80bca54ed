/*
 * Lays out the pause panel in one pass: a dim cover over the HUD, a frame in its middle, and the
 * title, hint, settings and buttons inside the frame. Everything hangs from the cover, so
 * switching that one object on or off shows or hides the whole panel.
 */
#include "content/hud/PausePanel.h"

#include "content/SettingsControls.h"
#include "content/UiKit.h"
#include "level/PauseController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace zv {

namespace {

constexpr Vec2 kFrameSize{900.0f, 690.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
// Anchors count y upward from the parent's bottom, so offsets from the top are negative.
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};

} // namespace

SceneObject& PausePanel::Build(Engine& engine, Transform& hud, PauseController& pause, const std::string& hint)
{
    Image& cover = UiKit::Cover(engine, "PausePanel", hud, UiKit::Palette::Dim);
    // Opaque, so the HUD under it does not show through the settings.
    constexpr Rgba kFrameColour{0.05f, 0.05f, 0.07f, 0.98f};
    Image& frame = UiKit::Panel(engine, "Frame", cover.transform(), kCentre, {}, kFrameSize, kFrameColour);
    frame.raycastTarget = true;
    frame.object().GetComponent<UiRect>()->SetShrinkToFit(true);
    Transform& body = frame.transform();

    UiKit::Label(engine, "Title", body, kTopLeft, {kFrameSize.x * 0.5f, -50.0f}, {kFrameSize.x - 60.0f, 70.0f},
                 "PAUSED", 56.0f, TextAlignment::MiddleCenter, UiKit::Palette::Gold);
    UiKit::Label(engine, "Hint", body, kTopLeft, {kFrameSize.x * 0.5f, -122.0f}, {kFrameSize.x - 60.0f, 64.0f}, hint,
                 22.0f, TextAlignment::MiddleCenter, UiKit::Palette::Text);
    // A margin of 40 on both sides leaves the settings 820 of the frame's 900.
    SettingsControls::Build(engine, body, {40.0f, -164.0f}, kFrameSize.x - 80.0f);

    // The buttons keep this bare pointer, so the controller must live as long as the panel.
    PauseController* controller = &pause;
    constexpr Vec2 kButtonSize{250.0f, 70.0f};
    // The three buttons stand 280 apart and are 250 wide, which leaves gaps of 30 between them.
    UiKit::TextButton(engine, "ResumeButton", body, kBottom, {-280.0f, 60.0f}, kButtonSize, "RESUME",
                      UiKit::Palette::ButtonLight)
        .onClick.AddListener([controller] { controller->Resume(); });
    UiKit::TextButton(engine, "RestartButton", body, kBottom, {0.0f, 60.0f}, kButtonSize, "RESTART")
        .onClick.AddListener([controller] { controller->Restart(); });
    UiKit::TextButton(engine, "HomeButton", body, kBottom, {280.0f, 60.0f}, kButtonSize, "HOME")
        .onClick.AddListener([controller] { controller->Home(); });

    // Hidden only after it is filled; the caller gets the cover, the object to switch.
    cover.object().SetActive(false);
    return cover.object();
}

} // namespace zv
