#pragma once

#include "platform/input/PadAxis.h"
#include "platform/input/PadButton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_Joystick;

namespace zv {

// A game controller made in software, through SDL's virtual joysticks: to the game it is a pad
// plugged in like any other, seen through the controller API. For the autoplay pilot and tests.
// Values set here reach the game when SDL next pumps its events; the rumble the game asks of it
// is recorded.
class VirtualGamepad {
public:
    // Motor levels as SDL handed them, 0..65535; a stop arrives as two zeros.
    struct RumbleCall {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
    };

    // Null, with `error` set, when SDL cannot make one.
    static std::unique_ptr<VirtualGamepad> Attach(std::string& error);
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Sticks -1..1 with y up, triggers 0..1, as Input reads them.
    void SetAxis(PadAxis axis, float value);
    void SetButton(PadButton button, bool down);
    // Every axis at rest and every button up.
    void Release();

    const std::vector<RumbleCall>& RumbleCalls() const { return state_->rumble; }
    void ClearRumbleCalls() { state_->rumble.clear(); }

private:
    struct State {
        std::vector<RumbleCall> rumble;
    };

    VirtualGamepad(_SDL_Joystick* joystick, std::unique_ptr<State> state);

    _SDL_Joystick* joystick_;
    std::unique_ptr<State> state_;  // the rumble callback's user data: its address never moves
};

} // namespace zv
