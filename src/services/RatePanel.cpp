/*
 * Builds the rating dialog in code and wires it to the RateMechanics component that handles its
 * buttons. RatePanel creates the object tree between BeginBuild and EndBuild, using small helpers
 * that centre each widget on its parent, and returns references to the parts a caller needs. The
 * slider, text and button listeners hold Ref handles and test them at each call, so a click or
 * value change that comes after the target is gone does nothing.
 */
#include "services/RatePanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "services/RateMechanics.h"

#include <string_view>

namespace zv {

namespace {

constexpr Rgba kCardColor{0.12f, 0.13f, 0.16f, 0.98f};
constexpr Rgba kTrackColor{0.30f, 0.31f, 0.35f, 1.0f};
constexpr Rgba kFillColor{0.96f, 0.74f, 0.16f, 1.0f};
constexpr Rgba kOkayColor{0.25f, 0.62f, 0.32f, 1.0f};
constexpr Rgba kLaterColor{0.35f, 0.37f, 0.40f, 1.0f};

constexpr Vec2 kCentre = UiBuilder::kCentre;

Text& Label(const UiBuilder& ui, std::string name, Transform& parent, Vec2 position, Vec2 size,
            std::string_view words, float fontSize)
{
    return ui.Label(std::move(name), parent, kCentre, position, size, words, TextStyle::Centred(fontSize));
}

Button& Control(const UiBuilder& ui, std::string name, Transform& parent, Vec2 position, std::string_view words,
                Rgba color)
{
    constexpr Vec2 kSize{220, 70};
    Button& button = ui.PlainButton(std::move(name), parent, kCentre, position, kSize, color);
    Label(ui, "Words", button.transform(), {0, 0}, kSize, words, 28.0f);
    return button;
}

Slider& RatingSlider(const UiBuilder& ui, Transform& panel)
{
    Slider& slider = ui.FilledBar("RateBar", panel, kCentre, {0, 10}, {560, 36}, kTrackColor, kFillColor);
    slider.minValue = 1.0f;
    slider.maxValue = 5.0f;
    slider.wholeNumbers = true;

    Image& handleImage = ui.Panel("Handle", slider.transform(), kCentre, {0, 0}, {28, 56}, Rgba::White());
    // The handle lies over the bar, so it is kept out of raycasts and does not take pointer hits
    // itself.
    handleImage.raycastTarget = false;
    slider.handle = *handleImage.object().GetComponent<UiRect>();
    return slider;
}

} // namespace

RatePanelParts RatePanel(Engine& engine, UiCanvas& canvas, bool gotoMenu, std::string storePagePrefix)
{
    const UiBuilder ui(engine);
    engine.BeginBuild();
    SceneObject& holder = ui.Fill("RateMechanics", canvas.transform());

    Transform& panel = ui.Panel("RatePanel", holder.transform(), kCentre, {0, 0}, {720, 360}, kCardColor).transform();

    // The slider is created before the labels and buttons because it has to be the panel's first
    // child.
    Slider& rateBar = RatingSlider(ui, panel);

    Label(ui, "Question", panel, {0, 110}, {680, 80}, "How do you like the game?", 34.0f);
    Text& valueText = Label(ui, "Value", panel, {0, 60}, {300, 40}, "", 26.0f);
    // wholeNumbers keeps the rating integral, so the cast drops nothing: a value of 4.0 shows as
    // "4 / 5".
    rateBar.onValueChanged.AddListener([value = Ref<Text>(valueText)](float rating) {
        if (Text* text = value.Get()) {
            text->text = std::to_string(static_cast<int>(rating)) + " / 5";
        }
    });
    Button& later = Control(ui, "Later", panel, {-130, -100}, "Later", kLaterColor);
    Button& okay = Control(ui, "Ok", panel, {130, -100}, "OK", kOkayColor);

    RateMechanics& mechanics = holder.AddComponent<RateMechanics>();
    mechanics.gotoMenu = gotoMenu;
    mechanics.storePagePrefix = std::move(storePagePrefix);
    later.onClick.AddListener([self = Ref<RateMechanics>(mechanics)] {
        if (RateMechanics* m = self.Get()) {
            m->Later();
        }
    });
    okay.onClick.AddListener([self = Ref<RateMechanics>(mechanics)] {
        if (RateMechanics* m = self.Get()) {
            m->RateOkay();
        }
    });

    // Hidden while the build is still open; whoever wants the dialog shown must activate the
    // returned panel object, not the holder.
    panel.object().SetActive(false);
    engine.EndBuild();
    return {mechanics, panel.object(), rateBar, later, okay};
}

} // namespace zv
