/*
 * Lays out five rows of player settings, each a caption with a slider or toggle, and ties them to
 * the stored values. Build creates the controls and fills the component's pointers; OnStart then
 * shows the stored values and afterwards attaches listeners that write changes back. Those values
 * live in the pause controller if there is one, and otherwise in a copy the component loads
 * itself.
 */
#include "content/SettingsControls.h"

#include "content/UiKit.h"
#include "level/PauseController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"

#include <string_view>

namespace zv {

namespace {

constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr float kCaptionWidth = 250.0f;
constexpr float kTrackHeight = 22.0f;

struct Row {
    Transform& parent;
    Vec2 topLeft;
    float width;
    int index;

    // Rows run downwards as y falls: row 0 is centred half a row height below the top, and each
    // next row is one kRowStep lower.
    float CentreY() const { return topLeft.y - SettingsControls::kRowStep * static_cast<float>(index) - SettingsControls::kRowHeight * 0.5f; }
};

void Caption(Engine& engine, const Row& row, std::string_view text)
{
    // Positions are centres, so the caption is shifted right by half its width to start at the
    // row's left edge.
    UiKit::Label(engine, std::string(text), row.parent, kTopLeft,
                 {row.topLeft.x + kCaptionWidth * 0.5f, row.CentreY()}, {kCaptionWidth, SettingsControls::kRowHeight},
                 text, 22.0f, TextAlignment::MiddleLeft, UiKit::Palette::Text);
}

Slider& SliderRow(Engine& engine, const Row& row, std::string_view caption, std::string name,
                  const PlayerSettings::Range& range)
{
    Caption(engine, row, caption);
    // The 24 is a gap of 12 at each end: a row 700 wide gives a track of 426, from 262 to 688. The
    // width must be above 274 for a track to remain.
    const float trackWidth = row.width - kCaptionWidth - 24.0f;
    const float x = row.topLeft.x + kCaptionWidth + 12.0f + trackWidth * 0.5f;
    Slider& slider = UiKit::SliderControl(engine, std::move(name), row.parent, kTopLeft, {x, row.CentreY()},
                                          {trackWidth, kTrackHeight}, range.min, range.max);
    // The track is thin for the eye; the press area is the row's height.
    slider.object().GetComponent<UiRect>()->SetSize({trackWidth, SettingsControls::kRowHeight * 0.7f});
    return slider;
}

} // namespace

SettingsControls& SettingsControls::Build(Engine& engine, Transform& parent, Vec2 topLeft, float width)
{
    // A root of its own, so it starts with the scene even when the rows sit on a hidden panel.
    SceneObject& holder = engine.CreateObject("SettingsControls");
    auto& controls = holder.AddComponent<SettingsControls>();
    const auto row = [&](int index) { return Row{parent, topLeft, width, index}; };
    controls.touchSensitivity =
        &SliderRow(engine, row(0), "TOUCH LOOK", "TouchSensitivity", PlayerSettings::kSensitivity);
    controls.mouseSensitivity =
        &SliderRow(engine, row(1), "MOUSE LOOK", "MouseSensitivity", PlayerSettings::kSensitivity);
    Caption(engine, row(2), "INVERT LOOK");
    // The toggle is 180 wide, so adding 90 puts its left edge 262 from the row's left, in line
    // with the slider tracks.
    controls.invertLook = &UiKit::LabelledToggle(engine, "InvertLook", parent, kTopLeft,
                                                 {topLeft.x + kCaptionWidth + 12.0f + 90.0f, row(2).CentreY()},
                                                 {180.0f, kRowHeight * 0.85f}, "Inverted");
    controls.effectsVolume =
        &SliderRow(engine, row(3), "EFFECTS VOLUME", "EffectsVolume", PlayerSettings::kEffectsVolume);
    controls.musicVolume = &SliderRow(engine, row(4), "MUSIC VOLUME", "MusicVolume", PlayerSettings::kMusicVolume);
    return controls;
}

PlayerSettings& SettingsControls::Settings()
{
    if (PauseController* pause = PauseController::Instance) {
        return pause->Settings();
    }
    // Loaded on first use and kept, so later writes go to the same object that was read.
    if (!own_) {
        own_.emplace(PlayerSettings::Load(engine()));
    }
    return *own_;
}

void SettingsControls::OnStart()
{
    // Values go in before the listeners, and without notifying, so showing them writes nothing
    // back.
    ShowStored();
    Bind();
}

void SettingsControls::ShowStored()
{
    PlayerSettings& settings = Settings();
    touchSensitivity->SetValueWithoutNotify(settings.TouchSensitivity());
    mouseSensitivity->SetValueWithoutNotify(settings.MouseSensitivity());
    invertLook->SetIsOnWithoutNotify(settings.InvertLook());
    effectsVolume->SetValueWithoutNotify(settings.EffectsVolume());
    musicVolume->SetValueWithoutNotify(settings.MusicVolume());
}

void SettingsControls::Bind()
{
    // Each listener finds the settings when it runs: the level's belong to its pause controller.
    touchSensitivity->onValueChanged.AddListener([this](float v) { Settings().SetTouchSensitivity(v); });
    // The listeners hold a bare this, so the component must live as long as the controls can fire.
    mouseSensitivity->onValueChanged.AddListener([this](float v) { Settings().SetMouseSensitivity(v); });
    invertLook->onValueChanged.AddListener([this](bool on) { Settings().SetInvertLook(on); });
    effectsVolume->onValueChanged.AddListener([this](float v) { Settings().SetEffectsVolume(v); });
    musicVolume->onValueChanged.AddListener([this](float v) { Settings().SetMusicVolume(v); });
}

} // namespace zv
