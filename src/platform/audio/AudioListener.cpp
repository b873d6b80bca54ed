/*
 * Registers the listener with the audio system while enabled; without an audio system, found once
 * on creation, both calls do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace zv {

void AudioListener::OnCreate() { system_ = engine().FindSystem<AudioSystem>(); }

void AudioListener::OnEnable()
{
    if (system_ != nullptr) {
        system_->AddListener(*this);
    }
}

void AudioListener::OnDisable()
{
    if (system_ != nullptr) {
        system_->RemoveListener(*this);
    }
}

} // namespace zv
