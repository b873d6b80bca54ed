#pragma once

#include "platform/audio/AudioOutput.h"

#include <cstdint>
#include <string>

namespace zv {

// Plays the mix on the sound device through SDL audio; SDL's thread pulls from the mixer.
// No device, or a driver that will not open, leaves the game silent with one info line; the mix
// then runs on with the frames, as the null output's does.
class SdlAudioOutput final : public AudioOutput {
public:
    // `driver`: an SDL audio driver name, or empty for SDL's own choice (which honours SDL_AUDIODRIVER).
    explicit SdlAudioOutput(std::string driver = {}, int bufferFrames = 512);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Open(Mixer& mixer) override;
    void Close() override;
    // While silent, moves the mix on in real time so voices still end when they would have.
    void Advance(float realSeconds) override;

    bool IsOpen() const { return device_ != 0; }
    // The driver SDL opened, empty while closed.
    const std::string& DriverInUse() const { return driverInUse_; }

private:
    bool StartSubsystem();
    void GoSilent(const std::string& reason);
    void ReleaseDevice();

    std::string driver_;
    int bufferFrames_;
    Mixer* mixer_ = nullptr;
    double pendingFrames_ = 0.0;
    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    std::string driverInUse_;
};

} // namespace zv
