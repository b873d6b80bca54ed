/*
 * Plays one-shot cues through the SoundSource on its own object, doing nothing when the source or
 * clip is missing.
 */
#include "level/AudioManager.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"

namespace zv {

void AudioManager::OnStart()
{
    if (Instance != nullptr && Instance != this) {
        engine().Destroy(*Instance);
    }
    Instance = this;
    audioPlayer_ = object().GetComponent<SoundSource>();
}

void AudioManager::OnDestroy()
{
    // A replaced manager may be destroyed after its successor has registered, so it clears
    // Instance only if that is still itself.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AudioManager::Play(const std::shared_ptr<const AudioClip>& clip) const
{
    if (audioPlayer_ != nullptr && clip) {
        audioPlayer_->PlayOneShot(clip, 1.0f);
    }
}

void AudioManager::PlayCollect() { Play(collect); }

void AudioManager::PlayEquipe() { Play(equipe); }

void AudioManager::PlayPlayerHurt() { Play(playerHurt); }

} // namespace zv
