#include "content/ControlsWhilePlaying.h"

#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/TouchControls.h"

namespace zv {

void ControlsWhilePlaying::OnStart()
{
    controls_ = engine().FindSystem<TouchControls>();
    if (SceneObject* player = engine().FindObjectWithTag("Player")) {
        body_ = player->GetComponent<FirstPersonController>();
    }
}

void ControlsWhilePlaying::OnFrame()
{
    const bool paused = engine().Paused();
    const UIManager* outcome = UIManager::Instance;
    if (controls_ != nullptr && outcome != nullptr) {
        controls_->enabled = !outcome->IsWon() && !outcome->IsLost() && !paused;
    }
    // The body lets go of a held trigger and stops walking when it is switched off, which its frame
    // callback, held by the pause, could not see.
    if (FirstPersonController* body = body_.Get()) {
        body->SetEnabled(!paused);
    }
}

} // namespace zv
