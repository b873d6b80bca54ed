/*
 * Runs the menu as a chain of steps, at most one per Update. A step usually goes through TapThen,
 * which taps a widget, sets the following step and starts a short pause; a step that finds no
 * widget stays put and is tried again on the next call. stuckSeconds_ measures how long a step has
 * got nowhere, and past the limit Update moves on by itself. The carousel position is not read
 * from the screen: gunIndex_ counts the successful taps right and left, so it has to change
 * together with them.
 */
#include "app/pilot/MenuPilot.h"

#include "app/pilot/PilotHands.h"
#include "app/pilot/UiLookup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/TextInput.h"

namespace zv {

namespace {

constexpr float kSettleSeconds = 0.3f;
constexpr float kBetweenTapsSeconds = 0.25f;
// The board lists itself two seconds after a submit.
constexpr float kListSeconds = 2.5f;
// A step whose widget never shows is given up after this long, so the menu cannot hold the run.
constexpr float kGiveUpSeconds = 5.0f;
// Counted per gun: after two taps on an unlock button that is still shown, the walk goes on to the
// next gun instead of tapping forever.
constexpr int kMaxBuyTries = 2;

} // namespace

MenuPilot::MenuPilot(Engine& engine, PilotHands& hands, std::string name)
    : engine_(engine), hands_(hands), name_(std::move(name))
{
}

void MenuPilot::Restart()
{
    step_ = Step::Settle;
    waitSeconds_ = kSettleSeconds;
    stuckSeconds_ = 0.0f;
    gunIndex_ = 0;
    bestOwned_ = 0;
    buyTries_ = 0;
}

SceneObject* MenuPilot::Canvas(const char* name) const { return UiLookup::Find(engine_, "MenuCanvas", name); }

SceneObject* MenuPilot::Board(const char* name) const
{
    const SceneObject* panel = Canvas("LeaderboardPanel");
    return panel != nullptr ? UiLookup::FindBelow(*panel, name) : nullptr;
}

// On failure nothing changes, so the caller's step repeats and its stuck time keeps growing. The
// tests run in this order so that Centre is reached only with a shown widget.
bool MenuPilot::TapThen(const SceneObject* widget, Step next)
{
    const Input* input = engine_.FindSystem<Input>();
    if (input == nullptr || !UiLookup::Shown(widget, input->ScreenSize()) || !hands_.Tap(UiLookup::Centre(*widget))) {
        return false;
    }
    step_ = next;
    stuckSeconds_ = 0.0f;
    Wait(kBetweenTapsSeconds);
    return true;
}

void MenuPilot::Update(float seconds)
{
    // Time spent in a pause does not count as being stuck.
    if (waitSeconds_ > 0.0f) {
        waitSeconds_ -= seconds;
        return;
    }
    stuckSeconds_ += seconds;
    const Step before = step_;
    switch (step_) {
    case Step::Settle: step_ = Step::OpenBoard; break;
    case Step::OpenBoard: TapThen(Canvas("LeaderboardButton"), name_.empty() ? Step::CloseBoard : Step::FocusName); break;
    case Step::FocusName: TapThen(Board("NameInput"), Step::ClearName); break;
    case Step::ClearName: {
        // A name stored earlier is already in the field; it is erased the way a player would.
        const SceneObject* field = Board("NameInput");
        const TextInput* input = field != nullptr ? field->GetComponent<TextInput>() : nullptr;
        if (input != nullptr && !input->CurrentText().empty()) {
            hands_.Press(Key::Backspace);
            // Each call erases once, so a long name takes many calls; the reset keeps that from
            // counting as a stuck step.
            stuckSeconds_ = 0.0f;
        } else {
            step_ = Step::TypeName;
        }
        break;
    }
    case Step::TypeName:
        hands_.Type(name_);
        step_ = Step::Submit;
        Wait(kBetweenTapsSeconds);
        break;
    case Step::Submit:
        if (TapThen(Board("Submit"), Step::AwaitList)) {
            // Replaces the shorter pause TapThen has just set, so it must come after the tap.
            Wait(kListSeconds);
        }
        break;
    case Step::AwaitList: step_ = Step::CloseBoard; break;
    case Step::CloseBoard: TapThen(Board("Close"), Step::Browse); break;
    case Step::Browse: BrowseGun(); break;
    case Step::ReturnToBest:
        // With gunIndex_ at 3 and bestOwned_ at 1, two taps on the left button bring the index
        // down to 1, and the next pass goes on to Play.
        if (gunIndex_ <= bestOwned_) {
            step_ = Step::Play;
        } else if (TapThen(Canvas("LeftButton"), Step::ReturnToBest)) {
            --gunIndex_;
        }
        break;
    case Step::Play: TapThen(Canvas("PlayButton"), Step::Left); break;
    case Step::Left: break;
    }
    if (step_ == before && stuckSeconds_ > kGiveUpSeconds && step_ != Step::Left) {
        Log::Error("autoplay: the menu step " + std::to_string(static_cast<int>(step_)) +
                   " found nothing to press in " + std::to_string(kGiveUpSeconds) + " s; going on");
        stuckSeconds_ = 0.0f;
        // Going on means the next enumerator, so the order of Step is part of the logic. Play is
        // the exception: stepping past it would reach Left, and PlayPressed would report a press
        // that never happened.
        step_ = step_ == Step::Play ? Step::Play : static_cast<Step>(static_cast<int>(step_) + 1);
    }
}

void MenuPilot::BrowseGun()
{
    const Input* input = engine_.FindSystem<Input>();
    const Vec2 screen = input != nullptr ? input->ScreenSize() : Vec2{};
    const SceneObject* buy = Canvas("UnlockGun");
    if (UiLookup::Shown(buy, screen)) {
        const auto balance = UiLookup::NumberOf(Canvas("BankText"));
        const auto price = UiLookup::NumberOf(Canvas("GunPrice"));
        if (balance && price && *balance >= *price && buyTries_ < kMaxBuyTries) {
            ++buyTries_;
            TapThen(buy, Step::Browse);
            return;
        }
    } else if (UiLookup::Shown(Canvas("PlayButton"), screen)) {
        // A gun with no unlock button while PLAY is shown counts as owned. Later guns overwrite
        // earlier ones, so the best is the owned one furthest along the carousel.
        bestOwned_ = gunIndex_;
    }
    // A right button that cannot be tapped is taken as the end of the carousel.
    if (TapThen(Canvas("RightButton"), Step::Browse)) {
        ++gunIndex_;
        buyTries_ = 0;
    } else {
        step_ = Step::ReturnToBest;
    }
}

} // namespace zv
