#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundGroup.h"
#include "platform/core/Component.h"

#include <memory>

namespace zv {

class AudioClip;
class AudioSystem;

// Plays clips from one place in the scene. Each one-shot takes its own voice, so plays overlap.
// Switching the source or its object off, or destroying it, stops its voices; while off it plays nothing.
// Without an audio system in the engine it stays silent.
class SoundSource : public Component {
public:
    float volume = 1.0f;  // multiplies every play, taken when the play starts
    SoundGroup group = SoundGroup::Effects;  // whose volume setting it follows, taken when the play starts

    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioSystem* system_ = nullptr;
    Mixer::OwnerId owner_ = 0;
};

} // namespace zv
