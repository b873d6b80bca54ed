#include "platform/audio/SdlAudioOutput.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {
namespace {

constexpr int kChannels = 2;

// Runs on SDL's audio thread. Mixes through a small aligned buffer so the device's byte stream
// never has to be read as floats in place.
void PullFromMixer(void* userdata, Uint8* stream, int length)
{
    auto& mixer = *static_cast<Mixer*>(userdata);
    constexpr int kChunkFrames = 512;
    float chunk[kChunkFrames * kChannels];
    int frames = length / static_cast<int>(sizeof(float) * kChannels);
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        mixer.Mix(chunk, n);
        const auto bytes = static_cast<std::size_t>(n) * kChannels * sizeof(float);
        std::memcpy(stream, chunk, bytes);
        stream += bytes;
        frames -= n;
    }
}

} // namespace

SdlAudioOutput::SdlAudioOutput(std::string driver, int bufferFrames)
    : driver_(std::move(driver)), bufferFrames_(std::clamp(bufferFrames, 64, 8192))
{
}

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::StartSubsystem()
{
    if (driver_.empty() || SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    // The hint is read when the subsystem starts; set it only for that moment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver_.c_str(), SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return started;
}

bool SdlAudioOutput::Open(Mixer& mixer)
{
    Close();
    mixer_ = &mixer;
    if (!StartSubsystem()) {
        GoSilent(std::string("SDL audio did not start: ") + SDL_GetError());
        return false;
    }
    subsystemStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = mixer.SampleRate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = static_cast<Uint16>(bufferFrames_);
    wanted.callback = PullFromMixer;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, so the callback always sees stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        GoSilent(std::string("no sound device opened: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driverInUse_ = driver != nullptr ? driver : "";
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("audio: playing through SDL driver '" + driverInUse_ + "' at " + std::to_string(obtained.freq) + " Hz");
    return true;
}

void SdlAudioOutput::GoSilent(const std::string& reason)
{
    ReleaseDevice();
    Log::Info("audio: " + reason + "; the game plays silently");
}

void SdlAudioOutput::Advance(float realSeconds)
{
    if (mixer_ == nullptr || device_ != 0 || realSeconds <= 0.0f) {
        return;
    }
    pendingFrames_ += static_cast<double>(realSeconds) * mixer_->SampleRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->Skip(static_cast<int>(whole));
}

void SdlAudioOutput::Close()
{
    ReleaseDevice();
    mixer_ = nullptr;
    pendingFrames_ = 0.0;
}

void SdlAudioOutput::ReleaseDevice()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    driverInUse_.clear();
}

} // namespace zv
