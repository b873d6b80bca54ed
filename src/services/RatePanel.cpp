#include "services/RatePanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "services/RateMechanics.h"

#include <string_view>

namespace zv {

namespace {

constexpr UiColor kCardColor{0.12f, 0.13f, 0.16f, 0.98f};
constexpr UiColor kTrackColor{0.30f, 0.31f, 0.35f, 1.0f};
constexpr UiColor kFillColor{0.96f, 0.74f, 0.16f, 1.0f};
constexpr UiColor kOkayColor{0.25f, 0.62f, 0.32f, 1.0f};
constexpr UiColor kLaterColor{0.35f, 0.37f, 0.40f, 1.0f};

SceneObject& UiObject(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Vec2 size)
{
    SceneObject& object = engine.CreateObject(std::move(name), &parent.transform());
    object.AddComponent<UiRect>().SetAnchoredPosition(position).SetSize(size);
    return object;
}

Text& Label(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Vec2 size, std::string_view words,
            float fontSize)
{
    Text& text = UiObject(engine, std::move(name), parent, position, size).AddComponent<Text>();
    text.SetText(words);
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    return text;
}

Button& Control(Engine& engine, std::string name, SceneObject& parent, Vec2 position, std::string_view words,
                UiColor color)
{
    constexpr Vec2 kSize{220, 70};
    SceneObject& object = UiObject(engine, std::move(name), parent, position, kSize);
    object.AddComponent<Image>().color = color;
    Button& button = object.AddComponent<Button>();
    Label(engine, "Words", object, {0, 0}, kSize, words, 28.0f);
    return button;
}

Slider& RatingSlider(Engine& engine, SceneObject& panel)
{
    SceneObject& track = UiObject(engine, "RateBar", panel, {0, 10}, {560, 36});
    track.AddComponent<Image>().color = kTrackColor;
    Slider& slider = track.AddComponent<Slider>();
    slider.minValue = 1.0f;
    slider.maxValue = 5.0f;
    slider.wholeNumbers = true;

    SceneObject& fill = UiObject(engine, "Fill", track, {0, 0}, {0, 0});
    fill.GetComponent<UiRect>()->Stretch();
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.color = kFillColor;
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.raycastTarget = false;
    slider.fill = fillImage;

    SceneObject& handle = UiObject(engine, "Handle", track, {0, 0}, {28, 56});
    Image& handleImage = handle.AddComponent<Image>();
    handleImage.raycastTarget = false;
    slider.handle = *handle.GetComponent<UiRect>();
    return slider;
}

} // namespace

RatePanelParts RatePanel(Engine& engine, UiCanvas& canvas, bool gotoMenu, std::string storePagePrefix)
{
    engine.BeginBuild();
    SceneObject& holder = engine.CreateObject("RateMechanics", &canvas.object().transform());
    holder.AddComponent<UiRect>().Stretch();

    SceneObject& panel = UiObject(engine, "RatePanel", holder, {0, 0}, {720, 360});
    panel.AddComponent<Image>().color = kCardColor;

    Slider& rateBar = RatingSlider(engine, panel);

    Label(engine, "Question", panel, {0, 110}, {680, 80}, "How do you like the game?", 34.0f);
    Text& valueText = Label(engine, "Value", panel, {0, 60}, {300, 40}, "", 26.0f);
    rateBar.onValueChanged.AddListener([value = Ref<Text>(valueText)](float rating) {
        if (Text* text = value.Get()) {
            text->text = std::to_string(static_cast<int>(rating)) + " / 5";
        }
    });
    Button& later = Control(engine, "Later", panel, {-130, -100}, "Later", kLaterColor);
    Button& okay = Control(engine, "Ok", panel, {130, -100}, "OK", kOkayColor);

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

    panel.SetActive(false);
    engine.EndBuild();
    return {mechanics, panel, rateBar, later, okay};
}

} // namespace zv
