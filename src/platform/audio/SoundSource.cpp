/*
 * Ties a scene component to one mixer owner, taken in OnCreate and given back in OnDestroy. Plays
 * go through the audio system, while stops and gains go straight to the mixer under that owner. A
 * null system_ makes playing and stopping do nothing.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace zv {

void SoundSource::OnCreate()
{
    system_ = engine().FindSystem<AudioSystem>();
    if (system_ != nullptr) {
        owner_ = system_->mixer().AddOwner();
        system_->AddSource(*this);
    }
}

void SoundSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale)
{
    Play(clip, volumeScale, false);
}

void SoundSource::PlayLooping(const std::shared_ptr<const AudioClip>& clip, float volumeScale)
{
    Play(clip, volumeScale, true);
}

void SoundSource::Play(const std::shared_ptr<const AudioClip>& clip, float volumeScale, bool loop)
{
    if (system_ != nullptr && IsActiveAndEnabled()) {
        // Placed now, so a sound played by something that has just moved starts where it is.
        Place(system_->Listener());
        system_->Play(owner_, clip, volume * volumeScale, group, loop);
    }
}

// Needs system_ to be set; Play checks it first. The gain belongs to the owner, so voices already
// sounding from this source shift too.
void SoundSource::Place(const ListenerPose& listener)
{
    heard_ = spatial ? SoundPlacement::Place(listener, transform().Position(), rolloff) : StereoGain::Centred();
    system_->mixer().SetOwnerGain(owner_, heard_);
}

void SoundSource::Stop()
{
    if (system_ != nullptr) {
        system_->mixer().Stop(owner_);
    }
}

bool SoundSource::IsPlaying() const { return system_ != nullptr && system_->mixer().IsPlaying(owner_); }

void SoundSource::OnDisable() { Stop(); }

void SoundSource::OnDestroy()
{
    // The owner is given up while system_ is still valid; clearing it afterwards makes a repeated
    // call harmless.
    if (system_ != nullptr) {
        system_->RemoveSource(*this);
        system_->mixer().RemoveOwner(owner_);
        system_ = nullptr;
        owner_ = 0;
    }
}

} // namespace zv
