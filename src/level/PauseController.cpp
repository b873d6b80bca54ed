#include "level/PauseController.h"

#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace zv {

void PauseController::OnCreate()
{
    Instance = this;
    input_ = engine().FindSystem<Input>();
    settings_.emplace(PlayerSettings::Load(engine()));
}

void PauseController::OnDestroy()
{
    if (Instance == this) {
        Instance = nullptr;
    }
    // The pause belongs to the level; nothing else is left to lift it.
    engine().SetPaused(false);
}

void PauseController::OnFrame()
{
    if (input_ == nullptr) {
        return;
    }
    if (input_->FocusLost()) {
        Pause();
        return;
    }
    // A game controller's Start pauses and resumes on every platform.
    if (input_->PadButtonDown(PadButton::Start)) {
        TogglePause();
        return;
    }
    // On a phone Escape is the back key, which keeps its own rules.
    if (engine().app.platform == Platform::Desktop && input_->KeyDown(Key::Escape)) {
        TogglePause();
    }
}

void PauseController::Pause()
{
    if (IsPaused() || LevelOver()) {
        return;
    }
    engine().SetPaused(true);
    ShowPanel(true);
}

void PauseController::Resume()
{
    if (!IsPaused()) {
        return;
    }
    engine().SetPaused(false);
    ShowPanel(false);
}

void PauseController::TogglePause()
{
    if (IsPaused()) {
        Resume();
    } else {
        Pause();
    }
}

bool PauseController::IsPaused() const { return engine().Paused(); }

void PauseController::Restart() { engine().LoadScene(engine().CurrentScene()); }

void PauseController::Home() { engine().LoadScene(0); }

bool PauseController::LevelOver() const
{
    const UIManager* outcome = UIManager::Instance;
    return outcome != nullptr && (outcome->IsWon() || outcome->IsLost());
}

void PauseController::ShowPanel(bool shown) const
{
    if (pausePanel != nullptr) {
        pausePanel->SetActive(shown);
    }
}

} // namespace zv
