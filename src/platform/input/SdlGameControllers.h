#pragma once

#include "platform/input/Rumble.h"

#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;

namespace zv {

class Input;

// The game controllers, through SDL's controller API: a pad plugged in at any time is opened at once
// and its sticks, triggers and buttons reach Input; unplugging the last pad moved loses the focus,
// which pauses a level. Rumble goes to every open pad and to the device's own vibration motor, if it
// has one that is not a pad's. The window's event source hands it every event.
class SdlGameControllers final : public Rumble {
public:
    explicit SdlGameControllers(Input& input);
    ~SdlGameControllers() override;
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    // True when the event was a controller's.
    bool Handle(const SDL_Event& event);
    int Count() const { return static_cast<int>(pads_.size()); }

protected:
    void Drive(const Pulse& pulse) override;

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int instance = -1;
    };

    void Open(int deviceIndex);
    void ReadHeld(_SDL_GameController* controller);
    void Close(int instance);
    void OpenDeviceMotor();

    Input& input_;
    bool started_ = false;
    std::vector<Pad> pads_;
    _SDL_Haptic* deviceMotor_ = nullptr;
};

} // namespace zv
