#include "content/ControlsWhilePlaying.h"

#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"

namespace zv {

void ControlsWhilePlaying::OnStart() { controls_ = engine().FindSystem<TouchControls>(); }

void ControlsWhilePlaying::OnFrame()
{
    const UIManager* outcome = UIManager::Instance;
    if (controls_ != nullptr && outcome != nullptr) {
        controls_->enabled = !outcome->IsWon() && !outcome->IsLost();
    }
}

} // namespace zv
