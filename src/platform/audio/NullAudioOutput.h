#pragma once

#include "platform/audio/AudioOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// The output of tests and headless runs: no device, but a record of what played, and the mix on demand.
// By default each frame moves the mix on by the frame's length, as a device would, so voices end on time.
class NullAudioOutput final : public AudioOutput {
public:
    struct PlayRecord {
        std::string clipName;
        float volume = 0.0f;
        float time = 0.0f;  // game seconds at the start
    };

    explicit NullAudioOutput(std::size_t recordLimit = 4096);

    // Off: time stands still for the mix, and only Pull moves it, so tests can read exact samples.
    bool consumeInRealTime = true;

    bool Open(Mixer& mixer) override;
    void Close() override;
    void NotePlay(const AudioClip& clip, float volume, float gameTime) override;
    void Advance(float realSeconds) override;

    // The latest plays, oldest first; once recordLimit is reached the oldest records give way.
    std::vector<PlayRecord> Plays() const;
    std::uint64_t PlayCount() const { return playCount_; }
    void ClearPlays();

    // Mixes the next `frames` frames now, on this thread: left and right samples in turn. Empty when not open.
    std::vector<float> Pull(int frames);

private:
    Mixer* mixer_ = nullptr;
    std::size_t recordLimit_;
    std::vector<PlayRecord> records_;
    std::size_t nextRecord_ = 0;
    std::uint64_t playCount_ = 0;
    double pendingFrames_ = 0.0;
};

} // namespace zv
