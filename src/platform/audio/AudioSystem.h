#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/core/EngineSystem.h"

#include <memory>

namespace zv {

class Engine;

// Owns the mixer and the output the caller chose (the null output when given none), takes plays
// from sound sources, moves the output on each frame and silences everything when a scene goes.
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
              SoundGroup group = SoundGroup::Effects);

    void LateFrame(float delta) override;
    void SceneUnloaded() override;

private:
    void FollowEnginePause();

    Engine& engine_;
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    bool outputOpen_ = false;
};

} // namespace zv
