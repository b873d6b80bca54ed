#include "app/AppLifecycle.h"

#include "level/PauseController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/gl/Renderer.h"

#include <string>

namespace zv {

void AppLifecycle::EnteredBackground()
{
    // Paused here rather than by the focus loss on the next frame: no frame runs until the app is back.
    if (PauseController* level = PauseController::Instance) {
        level->Pause();
    }
    // The engine's pause lifts the mixer's hold on the first frame after a menu comes back.
    if (AudioSystem* audio = engine_.FindSystem<AudioSystem>()) {
        audio->mixer().Pause();
    }
    Log::Info("in the background: the level is paused and the sound held");
}

void AppLifecycle::EnteredForeground() { Log::Info("back in the foreground"); }

void AppLifecycle::LowMemory()
{
    const std::size_t meshes = renderer_ != nullptr ? renderer_->ReleaseMeshCache() : 0;
    Log::Info("low memory: freed the GPU copies of " + std::to_string(meshes) +
              " meshes, uploaded again when next drawn");
}

void AppLifecycle::Terminating()
{
    Log::Info("the system is ending the game; settings and progress are already stored");
    engine_.Quit();
}

} // namespace zv
