/*
 * Keeps a bounded ring of play records and moves the mixer on without a device. Advance skips
 * frames by elapsed time, while Pull mixes them and returns the samples. Both need the mixer that
 * Open stores and Close clears.
 */
#include "platform/audio/NullAudioOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace zv {

// At least one slot, so the wrap in NotePlay never divides by zero.
NullAudioOutput::NullAudioOutput(std::size_t recordLimit) : recordLimit_(std::max<std::size_t>(recordLimit, 1))
{
    records_.reserve(recordLimit_);
}

bool NullAudioOutput::Open(Mixer& mixer)
{
    mixer_ = &mixer;
    return true;
}

void NullAudioOutput::Close() { mixer_ = nullptr; }

void NullAudioOutput::NotePlay(const AudioClip& clip, float volume, float gameTime)
{
    ++playCount_;
    if (records_.size() < recordLimit_) {
        records_.push_back({clip.Name(), volume, gameTime});
        return;
    }
    // Overwriting in place reuses each record's string storage.
    PlayRecord& record = records_[nextRecord_];
    record.clipName = clip.Name();
    record.volume = volume;
    record.time = gameTime;
    nextRecord_ = (nextRecord_ + 1) % recordLimit_;
}

void NullAudioOutput::Advance(float realSeconds)
{
    if (mixer_ == nullptr || !consumeInRealTime || realSeconds <= 0.0f) {
        return;
    }
    // The fraction is carried over: 484.8 frames due skips 484 and leaves 0.8 for the next call.
    pendingFrames_ += static_cast<double>(realSeconds) * mixer_->SampleRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->Skip(static_cast<int>(whole));
}

std::vector<NullAudioOutput::PlayRecord> NullAudioOutput::Plays() const
{
    std::vector<PlayRecord> ordered;
    ordered.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // nextRecord_ stays 0 until the ring is full, then marks the oldest record. With a limit
        // of 3, four plays leave it at 1, giving slots 1, 2, 0.
        ordered.push_back(records_[(nextRecord_ + i) % records_.size()]);
    }
    return ordered;
}

void NullAudioOutput::ClearPlays()
{
    records_.clear();
    // Refilling appends from slot 0 again; playCount_ keeps its total.
    nextRecord_ = 0;
}

std::vector<float> NullAudioOutput::Pull(int frames)
{
    if (mixer_ == nullptr) {
        return {};
    }
    const int count = std::max(frames, 0);
    std::vector<float> out(2 * static_cast<std::size_t>(count));
    mixer_->Mix(out.data(), count);
    return out;
}

} // namespace zv
