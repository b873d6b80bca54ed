/*
 * Builds the update prompt the first time it is shown and afterwards only switches that same layer
 * on and off. Show stores the message and the callback, and both controls end in Choose, which
 * hides the layer and passes the answer on. The stored callback doubles as the sign that a
 * question is still open.
 */
#include "platform/services/update/FeedUpdateScreen.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

#include <utility>

namespace zv {

namespace {

constexpr Rgba kBackColor{0.06f, 0.08f, 0.10f, 1.0f};
constexpr Rgba kDownloadColor{0.25f, 0.62f, 0.32f, 1.0f};
constexpr Rgba kLaterColor{0.35f, 0.37f, 0.40f, 1.0f};

constexpr Vec2 kCentre = UiBuilder::kCentre;

Text& Label(const UiBuilder& ui, std::string name, Transform& parent, Vec2 position, Vec2 size, float fontSize)
{
    return ui.Label(std::move(name), parent, kCentre, position, size, "", TextStyle::Centred(fontSize));
}

Button& Control(const UiBuilder& ui, std::string name, Transform& parent, Vec2 position, std::string_view words,
                Rgba color)
{
    constexpr Vec2 kSize{280, 80};
    Button& button = ui.PlainButton(std::move(name), parent, kCentre, position, kSize, color);
    Label(ui, "Words", button.transform(), {0, 0}, kSize, 30.0f).SetText(words);
    return button;
}

} // namespace

FeedUpdateScreen::~FeedUpdateScreen() = default;

// The message is set after Root(), because a first call creates the label there with no words.
// Calling this again before a choice replaces the callback, and the earlier one is then not
// called.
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

// False already while the callback runs, since Choose hides the layer and empties onChoice_ first.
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
    // Emptied before the call, so the callback may call Show again without losing the new
    // callback, and a repeated Choose finds nothing to call.
    const std::function<void(bool)> onChoice = std::exchange(onChoice_, nullptr);
    if (onChoice) {
        onChoice(download);
    }
}

SceneObject& FeedUpdateScreen::Root()
{
    // A layer that is being destroyed counts as gone, and a new one is built.
    if (SceneObject* root = root_.Get(); root != nullptr && !root->IsDestroying()) {
        return *root;
    }
    const UiBuilder ui(engine_);
    engine_.BeginBuild();
    SceneObject& root = ui.KeptLayer("UpdateScreen", kCanvasSortOrder);
    Transform& back = ui.Cover("Back", root.transform(), kBackColor).transform();

    Label(ui, "Title", back, {0, 160}, {1000, 90}, 56.0f).SetText("Update available");
    messageText_ = Label(ui, "Message", back, {0, 40}, {1000, 120}, 30.0f);

    // The listeners belong to the kept layer, not to this object, so they look the screen up at
    // each click and do nothing once it is gone.
    const Ref<FeedUpdateScreen> self(this);
    Control(ui, "Download", back, {-170, -140}, "Download", kDownloadColor).onClick.AddListener([self] {
        if (FeedUpdateScreen* screen = self.Get()) {
            screen->Choose(true);
        }
    });
    Control(ui, "NotNow", back, {170, -140}, "Not now", kLaterColor).onClick.AddListener([self] {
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
