#include "platform/audio/AudioSystem.h"

#include "platform/audio/NullAudioOutput.h"
#include "platform/core/Engine.h"

namespace zv {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioOutput> output, const MixerSettings& settings)
    : engine_(engine), mixer_(settings),
      output_(output != nullptr ? std::move(output) : std::make_unique<NullAudioOutput>())
{
    outputOpen_ = output_->Open(mixer_);
}

AudioSystem::~AudioSystem()
{
    // The output's thread must stop pulling before the mixer goes.
    output_->Close();
}

bool AudioSystem::Play(Mixer::OwnerId owner, const std::shared_ptr<const AudioClip>& clip, float volume,
                       SoundGroup group)
{
    if (!mixer_.Play(owner, clip, volume, group)) {
        return false;
    }
    output_->NotePlay(*clip, volume, engine_.clock.time);
    return true;
}

void AudioSystem::LateFrame(float /*delta*/)
{
    FollowEnginePause();
    // A device plays in real time whatever the game's time scale.
    output_->Advance(engine_.clock.unscaledDeltaTime);
    mixer_.CollectReleased();
}

void AudioSystem::SceneUnloaded()
{
    mixer_.StopAll();
    FollowEnginePause();
}

void AudioSystem::FollowEnginePause()
{
    if (engine_.Paused()) {
        mixer_.Pause();
    } else {
        mixer_.Resume();
    }
}

} // namespace zv
