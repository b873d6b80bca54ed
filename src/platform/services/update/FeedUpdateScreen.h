#pragma once

#include "platform/core/Ref.h"
#include "platform/services/update/UpdateServiceTypes.h"

#include <functional>
#include <string>
#include <string_view>

namespace zv {

class Engine;
class SceneObject;
class Text;

// The desktop's full-screen update screen: which version is on offer, a Download control and a
// Not now control. It is drawn above the game on an object kept across scenes. Main thread only.
class FeedUpdateScreen : public Lifetime {
public:
    static constexpr int kCanvasSortOrder = 900;

    explicit FeedUpdateScreen(Engine& engine) : engine_(engine) {}
    FeedUpdateScreen(const FeedUpdateScreen&) = delete;
    FeedUpdateScreen& operator=(const FeedUpdateScreen&) = delete;
    ~FeedUpdateScreen();

    // `onChoice` hears true for Download and false for Not now, once.
    void Show(std::string_view currentVersion, const UpdateInfo& info, std::function<void(bool)> onChoice);
    bool IsShowing() const;
    // What the two controls do.
    void Choose(bool download);

    const std::string& Message() const { return message_; }

private:
    SceneObject& Root();

    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<Text> messageText_;
    std::string message_;
    std::function<void(bool)> onChoice_;
};

} // namespace zv
