/*
 * Joins the mixer, its output and the scene's listeners and sources. Plays go to the mixer and are
 * reported to the output; each LateFrame then matches the engine's pause, places the sources,
 * advances the output and frees finished clips.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <algorithm>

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
                       SoundGroup group, bool loop)
{
    if (!mixer_.Play(owner, clip, volume, group, loop)) {
        return false;
    }
    // Reached only when the mixer took the play, which rules out a null clip.
    output_->NotePlay(*clip, volume, engine_.clock.time);
    return true;
}

ListenerPose AudioSystem::Listener() const
{
    if (listeners_.empty()) {
        return {};
    }
    const Transform& ears = listeners_.back()->transform();
    return {ears.Position(), ears.Rotation()};
}

void AudioSystem::AddListener(AudioListener& listener)
{
    // Removing first keeps the listener from being listed twice and makes it the newest, which
    // Listener reads from the back.
    RemoveListener(listener);
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(const AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::AddSource(SoundSource& source) { sources_.push_back(&source); }

void AudioSystem::RemoveSource(const SoundSource& source)
{
    const auto found = std::find(sources_.begin(), sources_.end(), &source);
    // The last source fills the gap, as the order of sources carries no meaning; a source not
    // listed is ignored.
    if (found != sources_.end()) {
        *found = sources_.back();
        sources_.pop_back();
    }
}

void AudioSystem::PlaceSources()
{
    const ListenerPose listener = Listener();
    for (SoundSource* source : sources_) {
        if (source->IsActiveAndEnabled()) {
            source->Place(listener);
        }
    }
}

void AudioSystem::LateFrame(float /*delta*/)
{
    FollowEnginePause();
    // After the frame's callbacks and animation have moved everything; a source moving while its
    // voice sounds pans with it.
    PlaceSources();
    // A device plays in real time whatever the game's time scale.
    output_->Advance(engine_.clock.unscaledDeltaTime);
    // Comes after Advance, so clips an output hands back during that call are freed in the same
    // frame.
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
