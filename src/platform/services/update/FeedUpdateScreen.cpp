#include "platform/services/update/FeedUpdateScreen.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"

#include <utility>

namespace zv {

namespace {

constexpr UiColor kBackColor{0.06f, 0.08f, 0.10f, 1.0f};
constexpr UiColor kDownloadColor{0.25f, 0.62f, 0.32f, 1.0f};
constexpr UiColor kLaterColor{0.35f, 0.37f, 0.40f, 1.0f};

SceneObject& UiObject(Engine& engine, std::string name, SceneObject& parent)
{
    SceneObject& object = engine.CreateObject(std::move(name), &parent.transform());
    object.AddComponent<UiRect>();
    return object;
}

Text& Label(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Vec2 size, float fontSize)
{
    SceneObject& object = UiObject(engine, std::move(name), parent);
    object.GetComponent<UiRect>()->SetAnchoredPosition(position).SetSize(size);
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = TextAlignment::MiddleCenter;
    return text;
}

Button& Control(Engine& engine, std::string name, SceneObject& parent, Vec2 position, std::string_view words,
                UiColor color)
{
    SceneObject& object = UiObject(engine, std::move(name), parent);
    object.GetComponent<UiRect>()->SetAnchoredPosition(position).SetSize({280, 80});
    object.AddComponent<Image>().color = color;
    Button& button = object.AddComponent<Button>();
    Text& text = Label(engine, "Words", object, {0, 0}, {280, 80}, 30.0f);
    text.SetText(words);
    return button;
}

} // namespace

FeedUpdateScreen::~FeedUpdateScreen() = default;

void FeedUpdateScreen::Show(std::string_view currentVersion, const UpdateInfo& info, std::function<void(bool)> onChoice)
{
    onChoice_ = std::move(onChoice);
    message_ = "Version " + info.availableVersion + " is ready to download. You have version " +
               std::string(currentVersion) + ".";
    SceneObject& root = Root();
    if (Text* text = messageText_.Get()) {
        text->SetText(message_);
    }
    root.SetActive(true);
}

bool FeedUpdateScreen::IsShowing() const
{
    const SceneObject* root = root_.Get();
    return root != nullptr && root->ActiveSelf() && onChoice_ != nullptr;
}

void FeedUpdateScreen::Choose(bool download)
{
    if (SceneObject* root = root_.Get()) {
        root->SetActive(false);
    }
    const std::function<void(bool)> onChoice = std::exchange(onChoice_, nullptr);
    if (onChoice) {
        onChoice(download);
    }
}

SceneObject& FeedUpdateScreen::Root()
{
    if (SceneObject* root = root_.Get(); root != nullptr && !root->IsDestroying()) {
        return *root;
    }
    engine_.BeginBuild();
    SceneObject& root = engine_.CreateObject("UpdateScreen");
    root.AddComponent<UiCanvas>().sortOrder = kCanvasSortOrder;
    engine_.KeepAcrossScenes(root);

    SceneObject& back = UiObject(engine_, "Back", root);
    back.GetComponent<UiRect>()->Stretch();
    back.AddComponent<Image>().color = kBackColor;

    Label(engine_, "Title", back, {0, 160}, {1000, 90}, 56.0f).SetText("Update available");
    messageText_ = Label(engine_, "Message", back, {0, 40}, {1000, 120}, 30.0f);

    const Ref<FeedUpdateScreen> self(this);
    Control(engine_, "Download", back, {-170, -140}, "Download", kDownloadColor).onClick.AddListener([self] {
        if (FeedUpdateScreen* screen = self.Get()) {
            screen->Choose(true);
        }
    });
    Control(engine_, "NotNow", back, {170, -140}, "Not now", kLaterColor).onClick.AddListener([self] {
        if (FeedUpdateScreen* screen = self.Get()) {
            screen->Choose(false);
        }
    });
    root.SetActive(false);
    engine_.EndBuild();
    root_ = root;
    return root;
}

} // namespace zv
