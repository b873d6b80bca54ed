#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"

#include <array>
#include <string_view>
#include <vector>

namespace zv {

class Engine;
class Input;
class SceneObject;
class TouchControls;
class UiSelectable;
class UiSystem;

// Lets a game controller work the menus and panels: while a pad is connected and no first-person
// body takes the pad (a menu, a paused or finished level), one of the widgets a press could reach
// has the focus, drawn as a bright frame round it. The d-pad or the left stick moves the focus to
// the nearest reachable widget that way, A presses it, and B presses the open panel's close (or
// resume) button. A panel over other widgets keeps the focus on its own.
class UiPadNavigator final : public EngineSystem {
public:
    // Buttons that back out of the panel they are on.
    static constexpr std::array<std::string_view, 3> kBackButtonNames{"Close", "ResumeButton", "BackButton"};

    UiPadNavigator(Engine& engine, const Input& input, UiSystem& ui, const TouchControls& controls);

    void BeginFrame(float unscaledDelta) override;
    void SceneUnloaded() override;

    const UiSelectable* Focused() const { return focused_.Get(); }

private:
    struct Candidate {
        UiSelectable* widget = nullptr;
        Vec2 centre;
        float area = 0.0f;
    };

    bool Active() const;
    void GatherReachable();
    const Candidate* Find(const UiSelectable* widget) const;
    const Candidate* Primary() const;
    const Candidate* Nearest(const Candidate& from, Vec2 direction) const;
    Vec2 DirectionPressed();
    void Press(const Candidate& target);
    void Back();
    void Focus(const Candidate* target);
    void BuildRing(SceneObject& around);
    void DropFocus();

    Engine& engine_;
    const Input& input_;
    UiSystem& ui_;
    const TouchControls& controls_;
    std::vector<Candidate> reachable_;
    Ref<UiSelectable> focused_;
    Ref<SceneObject> ring_;
    bool stickPushed_ = false;
};

} // namespace zv
