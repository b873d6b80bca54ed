/*
 * Mixes the voices of many owners into interleaved stereo, with the game thread and the mixing
 * thread meeting at a few guarded points. Play, Stop and the pause calls queue numbered commands
 * under handOver_; Mix or Skip takes them all, applies them in order and moves the voices on.
 * Clips travel back the other way, from finished_ to released_, and CollectReleased frees them on
 * the game thread. Volumes and owner gains bypass the queue as atomics. The buffers are reserved
 * up front so that mixing need not allocate.
 */
#include "platform/audio/Mixer.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace zv {

namespace {

// Both channels share one 64-bit value, so a single atomic store changes them together and the
// mixer can't pair a new left with an old right.
std::uint64_t Pack(StereoGain gain)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(gain.left)) << 32) |
           std::bit_cast<std::uint32_t>(gain.right);
}

StereoGain Unpack(std::uint64_t packed)
{
    return {std::bit_cast<float>(static_cast<std::uint32_t>(packed >> 32)),
            std::bit_cast<float>(static_cast<std::uint32_t>(packed & 0xffffffffu))};
}

} // namespace

Mixer::Mixer(const MixerSettings& settings)
    : sampleRate_(settings.sampleRate), ownerCapacity_(static_cast<std::size_t>(std::max(settings.ownerCapacity, 1)))
{
    if (settings.sampleRate <= 0 || settings.voiceCount <= 0 || settings.commandCapacity <= 0 ||
        settings.ownerCapacity <= 0) {
        throw std::invalid_argument("mixer: sampleRate, voiceCount, commandCapacity and ownerCapacity must be positive");
    }
    const auto voiceCount = static_cast<std::size_t>(settings.voiceCount);
    const auto commandCapacity = static_cast<std::size_t>(settings.commandCapacity);
    // One mix can end every voice and also every play it has just taken, so the hand-back lists
    // have room for both.
    const std::size_t releaseCapacity = voiceCount + commandCapacity;
    owners_.resize(1);  // owner 0 means "no owner"
    queued_.reserve(commandCapacity);
    taken_.reserve(commandCapacity);
    released_.reserve(releaseCapacity);
    releasedScratch_.reserve(releaseCapacity);
    droppedScratch_.reserve(commandCapacity);
    finished_.reserve(releaseCapacity);
    voices_.resize(voiceCount);
    voiceOwners_ = std::make_unique<std::atomic<OwnerId>[]>(voiceCount);
    for (std::size_t i = 0; i < voiceCount; ++i) {
        voiceOwners_[i].store(0, std::memory_order_relaxed);
    }
    ownerGains_ = std::make_unique<std::atomic<std::uint64_t>[]>(ownerCapacity_);
    for (std::size_t i = 0; i < ownerCapacity_; ++i) {
        ownerGains_[i].store(Pack(StereoGain::Centred()), std::memory_order_relaxed);
    }
}

Mixer::~Mixer() = default;

// Reuses a freed id before growing the list. A reused id keeps its old lastPlay and lastStop, but
// RemoveOwner's Stop made lastStop the later one, so IsPlaying starts out false.
Mixer::OwnerId Mixer::AddOwner()
{
    OwnerId owner = 0;
    if (!freeOwners_.empty()) {
        owner = freeOwners_.back();
        freeOwners_.pop_back();
        owners_[owner].inUse = true;
    } else {
        owners_.push_back({.lastPlay = 0, .lastStop = 0, .inUse = true});
        owner = static_cast<OwnerId>(owners_.size() - 1);
    }
    // Clears the placement left by an earlier holder of the id.
    SetOwnerGain(owner, StereoGain::Centred());
    return owner;
}

void Mixer::RemoveOwner(OwnerId owner)
{
    // The inUse test keeps a second removal from putting the id on the free list twice, which
    // would give it to two owners.
    if (owner == 0 || owner >= owners_.size() || !owners_[owner].inUse) {
        return;
    }
    // The stop is queued ahead of anything a later holder of this id plays, so its voices cannot leak over.
    Stop(owner);
    owners_[owner].inUse = false;
    freeOwners_.push_back(owner);
}

bool Mixer::Play(OwnerId owner, const std::shared_ptr<const AudioClip>& clip, float volume, SoundGroup group,
                 bool loop)
{
    if (owner == 0 || owner >= owners_.size() || clip == nullptr || clip->SampleCount() == 0) {
        return false;
    }
    // The rate must divide evenly because a voice advances by a whole stride. A mixer at 44100
    // takes 22050 (stride 2) and refuses 48000.
    if (clip->SampleRate() <= 0 || sampleRate_ % clip->SampleRate() != 0) {
        Log::Error("audio clip '" + clip->Name() + "' is at " + std::to_string(clip->SampleRate()) +
                   " Hz; the mixer expects " + std::to_string(sampleRate_) + " Hz or a whole fraction of it");
        return false;
    }
    const std::uint64_t sequence = nextSequence_++;
    // Recorded at once, so IsPlaying is true before any mix has seen the command.
    owners_[owner].lastPlay = sequence;
    Enqueue({.kind = CommandKind::Play,
             .owner = owner,
             .sequence = sequence,
             .volume = std::max(volume, 0.0f),
             .group = group,
             .loop = loop,
             .clip = clip});
    return true;
}

void Mixer::Stop(OwnerId owner)
{
    if (owner == 0 || owner >= owners_.size()) {
        return;
    }
    const std::uint64_t sequence = nextSequence_++;
    owners_[owner].lastStop = sequence;
    // Plays still waiting would only be started and ended again in the same mix. The Stop that
    // follows deals with voices already sounding.
    DropQueuedPlays(owner);
    Enqueue({.kind = CommandKind::Stop, .owner = owner, .sequence = sequence, .volume = 0.0f, .clip = nullptr});
}

void Mixer::StopAll()
{
    // Owner 0 stands for all owners here.
    DropQueuedPlays(0);
    lastStopAll_ = EnqueueForAll(CommandKind::StopAll);
}

void Mixer::Pause()
{
    // The flag makes repeated calls free: the audio system calls Pause or Resume every frame, and
    // only a change may use up a place in the queue.
    if (!paused_) {
        paused_ = true;
        EnqueueForAll(CommandKind::Pause);
    }
}

void Mixer::Resume()
{
    if (paused_) {
        paused_ = false;
        EnqueueForAll(CommandKind::Resume);
    }
}

std::uint64_t Mixer::EnqueueForAll(CommandKind kind)
{
    const std::uint64_t sequence = nextSequence_++;
    Enqueue({.kind = kind, .owner = 0, .sequence = sequence, .volume = 0.0f, .clip = nullptr});
    return sequence;
}

void Mixer::SetGroupVolume(SoundGroup group, float volume)
{
    groupVolumes_[GroupIndex(group)].store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float Mixer::GroupVolume(SoundGroup group) const
{
    return groupVolumes_[GroupIndex(group)].load(std::memory_order_relaxed);
}

// Ids at or past the capacity have no slot: their gain is ignored here, and OwnerGain reports them
// as centred.
void Mixer::SetOwnerGain(OwnerId owner, StereoGain gain)
{
    if (owner < ownerCapacity_) {
        ownerGains_[owner].store(Pack({std::max(gain.left, 0.0f), std::max(gain.right, 0.0f)}), std::memory_order_relaxed);
    }
}

StereoGain Mixer::OwnerGain(OwnerId owner) const
{
    return owner < ownerCapacity_ ? Unpack(ownerGains_[owner].load(std::memory_order_relaxed)) : StereoGain::Centred();
}

// Compares command numbers first. If an owner's last play is 5 and the mixer has applied up to 4,
// the play is still waiting and counts as playing; once 5 is applied, the voices decide. A later
// stop, say 6, gives false at once, even before the mixer has acted on it.
bool Mixer::IsPlaying(OwnerId owner) const
{
    if (owner == 0 || owner >= owners_.size()) {
        return false;
    }
    const OwnerState& state = owners_[owner];
    if (state.lastPlay <= std::max(state.lastStop, lastStopAll_)) {
        return false;
    }
    // The acquire pairs with the release in TakeCommands: whoever sees a play as applied also sees
    // the voice owner it wrote.
    if (state.lastPlay > appliedSequence_.load(std::memory_order_acquire)) {
        return true;
    }
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voiceOwners_[i].load(std::memory_order_relaxed) == owner) {
            return true;
        }
    }
    return false;
}

void Mixer::CollectReleased()
{
    {
        // Only the swap is done under the lock; the clips are destroyed after it, so the mixing
        // thread never waits for memory to be freed. Both lists have the same reserve, so swapping
        // costs neither its room.
        const std::lock_guard lock(handOver_);
        releasedScratch_.swap(released_);
    }
    releasedScratch_.clear();
}

void Mixer::Enqueue(Command command)
{
    std::shared_ptr<const AudioClip> dropped;  // let go of outside the lock
    // Locals are destroyed in reverse order, so the lock is released before `dropped` lets its
    // clip go.
    const std::lock_guard lock(handOver_);
    if (queued_.size() == queued_.capacity()) {
        // More plays than voices between two mixes would steal each other anyway: the oldest goes.
        const auto oldestPlay = std::find_if(queued_.begin(), queued_.end(),
                                             [](const Command& c) { return c.kind == CommandKind::Play; });
        // Only plays are sacrificed. Losing a Stop or a Resume would leave voices sounding or
        // held, so a queue full of those grows instead.
        if (oldestPlay != queued_.end()) {
            dropped = std::move(oldestPlay->clip);
            queued_.erase(oldestPlay);
        }
    }
    queued_.push_back(std::move(command));
}

void Mixer::DropQueuedPlays(OwnerId owner)
{
    {
        const std::lock_guard lock(handOver_);
        std::erase_if(queued_, [&](Command& c) {
            if (c.kind != CommandKind::Play || (owner != 0 && c.owner != owner)) {
                return false;
            }
            // Clips are moved out so that they are freed after the unlock. With the scratch list
            // full, a clip goes with its command rather than making the list grow.
            if (droppedScratch_.size() < droppedScratch_.capacity()) {
                droppedScratch_.push_back(std::move(c.clip));
            }
            return true;
        });
    }
    droppedScratch_.clear();
}

void Mixer::TakeCommands()
{
    {
        const std::lock_guard lock(handOver_);
        // taken_ was left empty by the last call, so the game thread gets back an empty queue with
        // its room still reserved.
        taken_.swap(queued_);
    }
    if (taken_.empty()) {
        return;
    }
    for (Command& command : taken_) {
        Apply(command);
    }
    // Stored only after every command has been applied. Numbers rise along the queue, so the last
    // one covers the whole batch.
    appliedSequence_.store(taken_.back().sequence, std::memory_order_release);
    taken_.clear();
}

void Mixer::Apply(Command& command)
{
    switch (command.kind) {
    case CommandKind::Play:
        StartVoice(command);
        break;
    case CommandKind::Stop:
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            // Idle voices have owner 0, which Stop refuses, so they can't match here.
            if (voices_[i].owner == command.owner) {
                EndVoice(i);
            }
        }
        break;
    case CommandKind::StopAll:
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (voices_[i].samples != nullptr) {
                EndVoice(i);
            }
        }
        break;
    case CommandKind::Pause: HoldVoices(true); break;
    case CommandKind::Resume: HoldVoices(false); break;
    }
}

// Takes the first idle voice, or else ends one and takes its place. Among a loop numbered 1 and
// plain plays 7 and 4, number 4 goes: plain voices yield before loops, then the lowest number
// does.
void Mixer::StartVoice(Command& command)
{
    std::size_t slot = voices_.size();
    std::size_t oldest = 0;
    // A loop (music, a bed of sound) gives way only when every voice is one.
    const auto older = [](const Voice& a, const Voice& b) {
        return a.loop != b.loop ? !a.loop : a.sequence < b.sequence;
    };
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].samples == nullptr) {
            slot = i;
            break;
        }
        if (older(voices_[i], voices_[oldest])) {
            oldest = i;
        }
    }
    if (slot == voices_.size()) {
        slot = oldest;
        EndVoice(slot);
        stolenVoices_.fetch_add(1, std::memory_order_relaxed);
    }
    Voice& voice = voices_[slot];
    // Points into the clip's own storage, which voice.clip keeps alive; the command's clip is
    // moved there only after the last read through it.
    voice.samples = command.clip->Steps().data();
    voice.step = command.clip->Step();
    voice.stride = static_cast<std::size_t>(sampleRate_ / command.clip->SampleRate());
    // Length and position count mixer frames, not stored samples: 1000 samples at stride 2 make
    // 2000 frames.
    voice.length = command.clip->SampleCount() * voice.stride;
    voice.position = 0;
    voice.volume = command.volume;
    voice.group = command.group;
    voice.loop = command.loop;
    voice.held = false;
    voice.owner = command.owner;
    voice.sequence = command.sequence;
    voice.clip = std::move(command.clip);
    // Starts at the full target, so the voice doesn't glide in from the gain of whatever used the
    // slot before. It needs the owner, volume and group set above.
    voice.gain = TargetGain(voice, GroupVolume(voice.group));
    voiceOwners_[slot].store(command.owner, std::memory_order_relaxed);
}

// Touches only the voices sounding now. A play applied after the Pause starts unheld and is heard.
void Mixer::HoldVoices(bool held)
{
    for (Voice& voice : voices_) {
        if (voice.samples != nullptr) {
            voice.held = held;
        }
    }
}

void Mixer::EndVoice(std::size_t index)
{
    Voice& voice = voices_[index];
    Release(voice.clip);
    // Null samples are what mark a voice as idle for the other methods.
    voice.samples = nullptr;
    voice.length = 0;
    voice.position = 0;
    voice.owner = 0;
    voice.loop = false;
    voice.held = false;
    voiceOwners_[index].store(0, std::memory_order_relaxed);
}

void Mixer::Release(std::shared_ptr<const AudioClip>& clip)
{
    // The game thread frees clips; only when it has stopped collecting does the last reference go here.
    if (finished_.size() < finished_.capacity()) {
        finished_.push_back(std::move(clip));
    } else {
        clip.reset();
    }
}

StereoGain Mixer::TargetGain(const Voice& voice, float groupGain) const
{
    const StereoGain placed = OwnerGain(voice.owner);
    const float scale = voice.volume * groupGain;
    return {placed.left * scale, placed.right * scale};
}

// Adds `frames` frames of the voice to `out`, its gain gliding from the last mix's to `target`,
// from the start again at the end of a loop.
// A clip made at a whole fraction of the mixer's rate (long loops, to halve their memory) is read
// between its samples, so it does not buzz.
float Mixer::SampleAt(const Voice& voice, std::size_t frame)
{
    // At stride 2, frame 5 lies halfway between samples 2 and 3. After the last sample a loop
    // blends towards sample 0, while a plain clip holds its last value.
    if (voice.stride == 1) {
        return static_cast<float>(voice.samples[frame]) * voice.step;
    }
    const std::size_t index = frame / voice.stride;
    const std::size_t count = voice.length / voice.stride;
    const std::size_t next = index + 1 < count ? index + 1 : (voice.loop ? 0 : index);
    const float t = static_cast<float>(frame % voice.stride) / static_cast<float>(voice.stride);
    const float here = static_cast<float>(voice.samples[index]);
    const float after = static_cast<float>(voice.samples[next]);
    return (here + (after - here) * t) * voice.step;
}

// Expects at least one frame and a clip that isn't empty; Advance and Play see to that. Without
// them the gain step would divide by zero, or a loop would wrap forever.
void Mixer::MixVoice(Voice& voice, StereoGain target, float* out, std::size_t frames) const
{
    const float stepLeft = (target.left - voice.gain.left) / static_cast<float>(frames);
    const float stepRight = (target.right - voice.gain.right) / static_cast<float>(frames);
    float left = voice.gain.left;
    float right = voice.gain.right;
    std::size_t done = 0;
    while (done < frames) {
        // Runs to the end of the block or of the clip, whichever is nearer. A loop of 1000 frames
        // at position 900 gives 100 frames of a 512-frame block, wraps, gives 412 more and stops
        // at 412.
        const std::size_t n = std::min(frames - done, voice.length - voice.position);
        float* frame = out + 2 * done;
        for (std::size_t k = 0; k < n; ++k) {
            left += stepLeft;
            right += stepRight;
            const float sample = SampleAt(voice, voice.position + k);
            frame[2 * k] += sample * left;
            frame[2 * k + 1] += sample * right;
        }
        done += n;
        voice.position += n;
        if (voice.position < voice.length || !voice.loop) {
            break;
        }
        voice.position = 0;
    }
    // Set to the exact target, so rounding in the per-frame steps doesn't build up from mix to
    // mix.
    voice.gain = target;
}

void Mixer::Advance(float* out, int frames)
{
    const auto count = static_cast<std::size_t>(std::max(frames, 0));
    // Group volumes are read once, so every voice in this block uses the same values even if the
    // game changes them midway.
    std::array<float, kSoundGroupCount> groupGains{};
    for (std::size_t g = 0; g < kSoundGroupCount; ++g) {
        groupGains[g] = groupVolumes_[g].load(std::memory_order_relaxed);
    }
    int active = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& voice = voices_[i];
        if (voice.samples == nullptr) {
            continue;
        }
        // Held voices keep their place and still count as active.
        if (voice.held || count == 0) {
            ++active;
            continue;
        }
        const StereoGain target = TargetGain(voice, groupGains[GroupIndex(voice.group)]);
        if (out != nullptr) {
            MixVoice(voice, target, out, count);
        } else {
            // Without a buffer only the position moves, and it lands where MixVoice would: 900
            // plus 512 in a loop of 1000 gives 412.
            voice.position = voice.loop ? (voice.position + count) % voice.length : std::min(voice.length, voice.position + count);
            voice.gain = target;
        }
        // Loops have wrapped by now, so only plain voices end here.
        if (voice.position >= voice.length) {
            EndVoice(i);
        } else {
            ++active;
        }
    }
    activeVoices_.store(active, std::memory_order_relaxed);
    framesMixed_.fetch_add(count, std::memory_order_relaxed);
}

void Mixer::HandBackFinished()
{
    if (finished_.empty()) {
        return;
    }
    const std::lock_guard lock(handOver_);
    // Never grows released_. If the game thread hasn't collected for a while, what doesn't fit
    // waits in finished_ for a later mix.
    while (!finished_.empty() && released_.size() < released_.capacity()) {
        released_.push_back(std::move(finished_.back()));
        finished_.pop_back();
    }
}

// `out` must hold two floats per frame, left then right; its old contents are overwritten.
void Mixer::Mix(float* out, int frames)
{
    TakeCommands();
    const std::size_t samples = 2 * static_cast<std::size_t>(std::max(frames, 0));
    std::fill(out, out + samples, 0.0f);
    Advance(out, frames);
    const float master = MasterVolume();
    for (std::size_t k = 0; k < samples; ++k) {
        // Clamped after summing and after the master volume, so loud voices can pass 1 in between
        // and still come out whole when the master brings them down.
        out[k] = std::clamp(out[k] * master, -1.0f, 1.0f);
    }
    HandBackFinished();
}

// Does all that Mix does except make samples, so commands still take effect, plain voices still
// end and their clips still go back.
void Mixer::Skip(int frames)
{
    TakeCommands();
    Advance(nullptr, frames);
    HandBackFinished();
}

} // namespace zv
