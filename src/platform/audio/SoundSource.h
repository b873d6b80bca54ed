#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundGroup.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/core/Component.h"

#include <memory>

namespace zv {

class AudioClip;
class AudioSystem;

// Plays clips from one place in the scene. Each play takes its own voice, so plays overlap.
// A spatial source is heard from where its object is: quieter with distance from the listener and
// to the side of the view it is on, following it while it moves. A source that is not spatial
// (the player's own sounds, music) plays centred at its own volume.
// Switching the source or its object off, or destroying it, stops its voices; while off it plays nothing.
// Without an audio system in the engine it stays silent.
class SoundSource : public Component {
public:
    float volume = 1.0f;  // multiplies every play, taken when the play starts
    SoundGroup group = SoundGroup::Effects;  // whose volume setting it follows, taken when the play starts
    bool spatial = true;
    Rolloff rolloff;  // how far a spatial source carries

    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Plays the clip over and over, without a gap, until the source stops.
    void PlayLooping(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;
    // What the listener hears of it as of the last frame (or the last play): loudness and balance.
    StereoGain Heard() const { return heard_; }

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Place(const ListenerPose& listener);
    void Play(const std::shared_ptr<const AudioClip>& clip, float volumeScale, bool loop);

    AudioSystem* system_ = nullptr;
    Mixer::OwnerId owner_ = 0;
    StereoGain heard_ = StereoGain::Centred();
};

} // namespace zv
