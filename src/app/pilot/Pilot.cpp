/*
 * Plays a range of levels by choosing, each frame, who gets to work the hands: the menu pilot in
 * scene 0, a tap on RESUME while paused, and otherwise the level pilot until the level is won or
 * lost. BeforeFrame wraps that choice between BeginFrame and Commit of the shared PilotHands.
 * Within a level, BeginAttempt, CountDamage, EndAttempt and PressEndButton follow one attempt from
 * load to the end panel. Finish ends the run for good, after which BeforeFrame does nothing.
 */
#include "app/pilot/Pilot.h"

#include "app/pilot/HumanPilot.h"
#include "app/pilot/LevelPilot.h"
#include "app/pilot/MenuPilot.h"
#include "app/pilot/PilotHands.h"
#include "app/pilot/UiLookup.h"
#include "level/InteractionController.h"
#include "level/PauseController.h"
#include "game/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace zv {

namespace {

// Time for the end panel to lay out before its button is pressed, and between presses that missed.
constexpr float kEndPanelSeconds = 0.6f;
constexpr float kPressAgainSeconds = 1.0f;
// The menu's PLAY always starts the first level.
constexpr int kMenuPlayScene = 1;

// Used while the constructor initialises hands_, so an engine without Input makes the construction
// itself fail.
Input& InputOf(Engine& engine)
{
    Input* input = engine.FindSystem<Input>();
    if (input == nullptr) {
        throw std::logic_error("autoplay pilot: the engine has no Input system; add the standard systems first");
    }
    return *input;
}

} // namespace

// The menu and level pilots take *hands_, so hands_ must be declared before them in the class:
// members are initialised in declaration order, whatever the order written here.
Pilot::Pilot(Engine& engine, PilotOptions options)
    : engine_(engine),
      options_(std::move(options)),
      hands_(std::make_unique<PilotHands>(InputOf(engine), options_.pad, engine.FindSystem<TouchControls>())),
      menu_(std::make_unique<MenuPilot>(engine, *hands_, options_.name)),
      level_(options_.pace == PilotPace::Human ? std::unique_ptr<LevelPlay>(std::make_unique<HumanPilot>(engine, *hands_))
                                               : std::make_unique<LevelPilot>(engine, *hands_)),
      nextLevel_(options_.firstLevel)
{
    if (options_.lastLevel < options_.firstLevel) {
        Finish("the range " + std::to_string(options_.firstLevel) + "-" + std::to_string(options_.lastLevel) +
               " is empty; expected the first level at most the last");
    }
}

Pilot::~Pilot() = default;

// A level counts as played once it has an entry in played_, and EndAttempt makes one for a win or
// for the last allowed loss. The status therefore tells whether the range was played through, not
// whether it was won.
int Pilot::ExitStatus() const
{
    for (int scene = options_.firstLevel; scene <= options_.lastLevel; ++scene) {
        if (!played_.contains(scene)) {
            return 1;
        }
    }
    return 0;
}

// An empty reason is the normal end and logs nothing. The release keeps a key from staying held
// once the pilot stops steering.
void Pilot::Finish(const std::string& why)
{
    if (!why.empty()) {
        Log::Error("autoplay: " + why);
    }
    hands_->ReleaseAll();
    done_ = true;
}

std::int32_t Pilot::Bank() const
{
    const PreferenceStore* prefs = engine_.FindSystem<PreferenceStore>();
    return prefs != nullptr ? prefs->GetInt(ProgressKeys::Key(engine_.app.identifier, ProgressKeys::kBank)) : 0;
}

void Pilot::BeforeFrame(float frameSeconds)
{
    if (done_) {
        return;
    }
    hands_->BeginFrame(frameSeconds);
    Steer(frameSeconds);
    hands_->Commit();
}

void Pilot::Steer(float frameSeconds)
{
    // Returns before lastScene_ is updated, so entering the new scene is still noticed on the
    // first frame after the load.
    if (engine_.SceneLoadPending()) {
        return;
    }
    const int scene = engine_.CurrentScene();
    const bool entered = scene != lastScene_;
    lastScene_ = scene;
    if (scene == 0) {
        if (entered) {
            hands_->ReleaseAll();
            hands_->Capture(false);
            menu_->Restart();
            // Reaching the menu is fine only while level 1 is due. After level 1 is won nextLevel_
            // is 2, and PLAY would start level 1 again, so the run ends here.
            if (nextLevel_ != kMenuPlayScene) {
                Finish("the game came back to the menu, whose PLAY starts level " + std::to_string(kMenuPlayScene) +
                       "; level " + std::to_string(nextLevel_) + " cannot be reached from here");
                return;
            }
        }
        InMenu(frameSeconds);
        return;
    }
    // Checked before the level is played, so neither the level pilot nor the end panel's countdown
    // runs during a pause.
    if (const PauseController* pause = PauseController::Instance; pause != nullptr && pause->IsPaused()) {
        ResumeFromThePanel();
        return;
    }
    if (UIManager* outcome = UIManager::Instance) {
        InLevel(*outcome, frameSeconds);
    }
}

// A window that lost its focus paused the level; a player taps RESUME on the pause panel.
void Pilot::ResumeFromThePanel()
{
    hands_->ReleaseAll();
    const SceneObject* resume = UiLookup::Find(engine_, "Hud", "ResumeButton");
    if (resume != nullptr && !hands_->Tapping()) {
        hands_->Tap(UiLookup::Centre(*resume));
    }
}

void Pilot::InMenu(float frameSeconds)
{
    // Once PLAY is pressed the menu is left alone until the scene changes.
    if (!menu_->PlayPressed()) {
        menu_->Update(frameSeconds);
    }
}

void Pilot::BeginAttempt(int scene)
{
    // The id of the UIManager stands for the attempt. A retry keeps the scene number, so that
    // number alone could not tell a new attempt from the old one. InLevel has the manager in hand,
    // so Instance is not null here.
    attemptId_ = UIManager::Instance->object().Id();
    attemptReported_ = false;
    endPause_ = kEndPanelSeconds;
    damage_ = 0.0f;
    // With no player yet the baseline is 0, and the first real reading then adds no damage.
    lastHealth_ = InteractionController::Instance != nullptr ? InteractionController::Instance->Health() : 0.0f;
    hands_->ReleaseAll();
    level_->Restart();
    if (scene < options_.firstLevel || scene > options_.lastLevel) {
        Finish("the game went on to level " + std::to_string(scene) + ", outside the range " +
               std::to_string(options_.firstLevel) + "-" + std::to_string(options_.lastLevel));
    }
}

void Pilot::InLevel(UIManager& outcome, float frameSeconds)
{
    const int scene = engine_.CurrentScene();
    if (outcome.object().Id() != attemptId_) {
        BeginAttempt(scene);
        if (done_) {
            return;
        }
    }
    // Comes before the outcome is looked at, so the blow that loses the level is still counted.
    CountDamage();
    if (!outcome.IsWon() && !outcome.IsLost()) {
        level_->Update(frameSeconds);
        return;
    }
    if (!attemptReported_) {
        EndAttempt(outcome, scene);
        if (done_) {
            return;
        }
    }
    endPause_ -= frameSeconds;
    if (endPause_ <= 0.0f) {
        PressEndButton(outcome);
    }
}

// Health only ever falls by damage: blows, explosions.
void Pilot::CountDamage()
{
    if (const InteractionController* player = InteractionController::Instance; player != nullptr && !attemptReported_) {
        // A fall from 100 to 70 adds 30. A rise from 70 to 90 adds nothing but moves the baseline
        // to 90, so a later fall is measured from there.
        damage_ += std::max(0.0f, lastHealth_ - player->Health());
        lastHealth_ = player->Health();
    }
}

void Pilot::EndAttempt(const UIManager& outcome, int scene)
{
    attemptReported_ = true;
    hands_->ReleaseAll();
    const bool won = outcome.IsWon();
    // The map entry starts at 0, so the first attempt at a scene is number 1.
    const int attempt = ++attempts_[scene];
    if (options_.report != nullptr) {
        // Formatting in a buffer gives one decimal without changing the number format of the
        // caller's stream.
        char time[32];
        std::snprintf(time, sizeof time, "%.1f", static_cast<double>(outcome.OperationDuration()));
        *options_.report << "level " << scene << (won ? " won" : " lost") << " kills " << outcome.EnemyCount() << '/'
                         << outcome.ShouldKillCount() << " time " << time << " coins " << Bank();
        if (options_.pace == PilotPace::Human) {
            *options_.report << " damage " << static_cast<int>(std::lround(damage_));
        }
        *options_.report << std::endl;
    }
    // A loss with attempts left records nothing; the run goes on through the lose panel's retry
    // button.
    if (won || attempt >= options_.maxAttemptsPerLevel) {
        played_[scene] = won;
        nextLevel_ = scene + 1;
        // The last level ends the run normally whether won or lost. An earlier level lost for good
        // ends it with an error, since the game would not go on to the next.
        if (scene >= options_.lastLevel) {
            Finish("");
        } else if (!won) {
            Finish("level " + std::to_string(scene) + " was lost " + std::to_string(attempt) +
                   " times; the levels after it cannot be reached");
        }
    }
}

void Pilot::PressEndButton(const UIManager& outcome)
{
    const SceneObject* panel = outcome.IsWon() ? outcome.winPanel : outcome.losePanel;
    const SceneObject* button =
        panel != nullptr ? UiLookup::FindBelow(*panel, outcome.IsWon() ? "NextButton" : "RetryButton") : nullptr;
    const Input* input = engine_.FindSystem<Input>();
    // A failed tap leaves endPause_ used up, so the button is tried again on the next frame. After
    // a tap there is a one second wait before another, in case the panel is still up.
    if (input != nullptr && UiLookup::Shown(button, input->ScreenSize()) && hands_->Tap(UiLookup::Centre(*button))) {
        endPause_ = kPressAgainSeconds;
    }
}

} // namespace zv
