#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundGroup.h"
#include "platform/audio/StereoGain.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zv {

struct MixerSettings {
    int sampleRate = AudioClip::kDefaultSampleRate;
    int voiceCount = 64;       // fixed; when every voice sounds, a new play takes the oldest one-shot
    int commandCapacity = 256; // plays and stops queued between two mixes
    int ownerCapacity = 4096;  // owners with a gain of their own; any beyond sound centred
};

// Sums the sounding voices into interleaved stereo float buffers (left, right), each voice at its
// own volume times its group's volume times its owner's stereo gain. Game code (one thread) queues
// plays, stops and pauses, and sets each owner's gain as its source moves;
// an output's thread calls Mix. The two meet only in a short lock that swaps pre-sized buffers,
// so mixing never allocates and never waits long. Clip references the mixing thread is done
// with are handed back and released on the game thread, in CollectReleased.
class Mixer {
public:
    using OwnerId = std::uint32_t;

    explicit Mixer(const MixerSettings& settings = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

    // Game thread. An owner groups the voices of one sound source.
    OwnerId AddOwner();
    void RemoveOwner(OwnerId owner);
    // Returns false when nothing was queued: no clip, an empty clip, or one at another sample rate.
    // A looping voice starts again from its first sample at its end, until it is stopped.
    bool Play(OwnerId owner, const std::shared_ptr<const AudioClip>& clip, float volume,
              SoundGroup group = SoundGroup::Effects, bool loop = false);
    void Stop(OwnerId owner);
    void StopAll();
    // Holds every voice sounding now where it is, until Resume; voices started during the pause
    // sound (a click on the pause panel is heard). Held voices still count as playing.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // True from Play until its voices finish, are stopped or are taken by newer plays.
    bool IsPlaying(OwnerId owner) const;
    void SetMasterVolume(float volume) { masterVolume_.store(volume, std::memory_order_relaxed); }
    float MasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    // Takes effect on sounding voices from the next mix. Kept in [0, 1].
    void SetGroupVolume(SoundGroup group, float volume);
    float GroupVolume(SoundGroup group) const;
    // The left and right gains of every voice of `owner`, now and for later plays; a new owner is
    // centred. Sounding voices glide to it over the next mix, so a moving source does not click.
    void SetOwnerGain(OwnerId owner, StereoGain gain);
    StereoGain OwnerGain(OwnerId owner) const;
    void CollectReleased();

    // Mixing thread. Writes `frames` frames of two samples each (left, right), in [-1, 1].
    void Mix(float* out, int frames);
    // Moves time on without summing, for outputs that play to nobody.
    void Skip(int frames);

    // Any thread; as of the last mix.
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    std::uint64_t StolenVoices() const { return stolenVoices_.load(std::memory_order_relaxed); }
    std::uint64_t FramesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

private:
    enum class CommandKind : std::uint8_t { Play, Stop, StopAll, Pause, Resume };
    struct Command {
        CommandKind kind = CommandKind::Play;
        OwnerId owner = 0;
        std::uint64_t sequence = 0;
        float volume = 0.0f;
        SoundGroup group = SoundGroup::Effects;
        bool loop = false;
        std::shared_ptr<const AudioClip> clip;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        const std::int16_t* samples = nullptr;
        float step = 0.0f;         // a stored step's worth
        std::size_t length = 0;    // in mixer frames
        std::size_t position = 0;  // in mixer frames
        std::size_t stride = 1;    // mixer frames a clip sample lasts
        float volume = 0.0f;
        SoundGroup group = SoundGroup::Effects;
        OwnerId owner = 0;
        std::uint64_t sequence = 0;
        StereoGain gain;  // as of the end of the last mix, volumes included
        bool loop = false;
        bool held = false;
    };
    struct OwnerState {
        std::uint64_t lastPlay = 0;
        std::uint64_t lastStop = 0;
        bool inUse = false;
    };

    // Game thread.
    void Enqueue(Command command);
    std::uint64_t EnqueueForAll(CommandKind kind);
    void DropQueuedPlays(OwnerId owner);

    // Mixing thread.
    void TakeCommands();
    void Apply(Command& command);
    void StartVoice(Command& command);
    void EndVoice(std::size_t index);
    void HoldVoices(bool held);
    void Release(std::shared_ptr<const AudioClip>& clip);
    StereoGain TargetGain(const Voice& voice, float groupGain) const;
    static float SampleAt(const Voice& voice, std::size_t frame);
    void MixVoice(Voice& voice, StereoGain target, float* out, std::size_t frames) const;
    void Advance(float* out, int frames);
    void HandBackFinished();

    const int sampleRate_;
    std::atomic<float> masterVolume_{1.0f};
    std::array<std::atomic<float>, kSoundGroupCount> groupVolumes_{1.0f, 1.0f};
    // Both gains of an owner packed in one word, so the mixing thread never reads half an update.
    const std::size_t ownerCapacity_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> ownerGains_;

    // Game thread only.
    std::vector<OwnerState> owners_;
    std::vector<OwnerId> freeOwners_;
    std::vector<std::shared_ptr<const AudioClip>> releasedScratch_;
    std::vector<std::shared_ptr<const AudioClip>> droppedScratch_;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t lastStopAll_ = 0;
    bool paused_ = false;

    // Shared, under handOver_.
    std::mutex handOver_;
    std::vector<Command> queued_;
    std::vector<std::shared_ptr<const AudioClip>> released_;

    // Mixing thread only.
    std::vector<Command> taken_;
    std::vector<Voice> voices_;
    std::vector<std::shared_ptr<const AudioClip>> finished_;

    // Published by the mixing thread.
    std::unique_ptr<std::atomic<OwnerId>[]> voiceOwners_;
    std::atomic<std::uint64_t> appliedSequence_{0};
    std::atomic<int> activeVoices_{0};
    std::atomic<std::uint64_t> stolenVoices_{0};
    std::atomic<std::uint64_t> framesMixed_{0};
};

} // namespace zv
