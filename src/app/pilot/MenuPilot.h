#pragma once

#include <string>

namespace zv {

class Engine;
class PilotHands;
class SceneObject;

// Plays the menu as a player would: opens the leaderboard and, with a name, submits it and waits
// for the list; walks the gun carousel to its end buying what the balance pays for; walks back to
// the best gun owned and presses PLAY.
class MenuPilot {
public:
    MenuPilot(Engine& engine, PilotHands& hands, std::string name);

    // Starts again from the top, for a menu scene just loaded.
    void Restart();
    void Update(float seconds);
    bool PlayPressed() const { return step_ == Step::Left; }
    int ChosenGun() const { return gunIndex_; }

private:
    enum class Step {
        Settle,
        OpenBoard,
        FocusName,
        ClearName,
        TypeName,
        Submit,
        AwaitList,
        CloseBoard,
        Browse,
        ReturnToBest,
        Play,
        Left,
    };

    // Taps a shown widget and moves on to `next` after a short pause; false when it is not shown.
    bool TapThen(const SceneObject* widget, Step next);
    void Wait(float seconds) { waitSeconds_ = seconds; }
    void BrowseGun();
    SceneObject* Canvas(const char* name) const;
    SceneObject* Board(const char* name) const;

    Engine& engine_;
    PilotHands& hands_;
    const std::string name_;
    Step step_ = Step::Settle;
    float waitSeconds_ = 0.0f;
    float stuckSeconds_ = 0.0f;
    int gunIndex_ = 0;
    int bestOwned_ = 0;
    int buyTries_ = 0;
};

} // namespace zv
