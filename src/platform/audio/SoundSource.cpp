#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace zv {

void SoundSource::OnCreate()
{
    system_ = engine().FindSystem<AudioSystem>();
    if (system_ != nullptr) {
        owner_ = system_->mixer().AddOwner();
    }
}

void SoundSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale)
{
    if (system_ != nullptr && IsActiveAndEnabled()) {
        system_->Play(owner_, clip, volume * volumeScale, group);
    }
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
    if (system_ != nullptr) {
        system_->mixer().RemoveOwner(owner_);
        system_ = nullptr;
        owner_ = 0;
    }
}

} // namespace zv
