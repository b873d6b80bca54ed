#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace zv {

class AudioListener;
class Engine;
class SoundSource;

// Owns the mixer and the output the caller chose (the null output when given none), takes plays
// from sound sources, places every source relative to the listener after each frame's callbacks,
// moves the output on each frame and silences everything when a scene goes.
// The mixer holds its voices while the engine is paused and lets them go on when play resumes.
// Add it before the scene that holds sound sources is built; sources look it up once, on creation.
class AudioSystem final : public EngineSystem {
public:
    AudioSystem(Engine& engine, std::unique_ptr<AudioOutput> output, const MixerSettings& settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& mixer() { return mixer_; }
    AudioOutput& output() { return *output_; }
    // False when the output could not open and the game is silent.
    bool OutputOpen() const { return outputOpen_; }

    bool Play(Mixer::OwnerId owner, const std::shared_ptr<const AudioClip>& clip, float volume,
              SoundGroup group = SoundGroup::Effects, bool loop = false);

    // Where positioned sounds are heard from now: the newest live listener, or the origin facing +z.
    ListenerPose Listener() const;
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);
    void AddSource(SoundSource& source);
    void RemoveSource(const SoundSource& source);

    void LateFrame(float delta) override;
    void SceneUnloaded() override;

private:
    void FollowEnginePause();
    void PlaceSources();

    Engine& engine_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    bool outputOpen_ = false;
    std::vector<AudioListener*> listeners_;
    std::vector<SoundSource*> sources_;
};

} // namespace zv
