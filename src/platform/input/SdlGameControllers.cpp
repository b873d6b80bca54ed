/*
 * Feeds SDL game controller events into Input and plays rumble pulses on the open pads and on the
 * device's own motor, if one was found. Handle is the way in for events: an added pad is opened
 * and its present state read, axis and button events are translated and injected, and a removed
 * pad is closed and makes Input lose focus. All pads write to the same state in Input. Pulses come
 * the other way, through Rumble::Play, which has checked and clamped them by the time Drive runs.
 */
#include "platform/input/SdlGameControllers.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {

namespace {

constexpr float kAxisScale = 1.0f / 32767.0f;

bool TranslateButton(Uint8 sdlButton, PadButton& out)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    // A button with no PadButton counterpart leaves out untouched, so callers must check the
    // result before using it.
    default: return false;
    }
}

// SDL's y axes grow downward; ours grow away from the player.
bool TranslateAxis(Uint8 sdlAxis, Sint16 raw, PadAxis& out, float& value)
{
    // Sint16 reaches down to -32768, which scales to slightly below -1, hence the clamp.
    const float scaled = std::clamp(static_cast<float>(raw) * kAxisScale, -1.0f, 1.0f);
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; value = scaled; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; value = -scaled; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; value = scaled; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; value = -scaled; return true;
    // Triggers have no negative half, so anything below rest reads as 0.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::LeftTrigger; value = std::max(0.0f, scaled); return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::RightTrigger; value = std::max(0.0f, scaled); return true;
    default: return false;
    }
}

// Maps 0..1 onto the full 16-bit range SDL expects: 0.5 gives 32767.5, which rounds to 32768.
Uint16 MotorLevel(float strength) { return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f)); }

} // namespace

SdlGameControllers::SdlGameControllers(Input& input) : input_(input)
{
    // A hidden window (screenshots, tests) never has the focus; a level pauses when the focus goes anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // On failure started_ stays false, so the destructor does not quit a subsystem that never
    // started, and the object lives on without pads.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("game controllers are not available: ") + SDL_GetError());
        return;
    }
    started_ = true;
    // Pads already plugged in arrive as added events, like those plugged in later.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        OpenDeviceMotor();
    }
}

SdlGameControllers::~SdlGameControllers()
{
    // Controllers and the motor are closed before their subsystems are quit, as their handles
    // belong to those subsystems.
    for (Pad& pad : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    if (deviceMotor_ != nullptr) {
        SDL_HapticClose(deviceMotor_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// A phone's vibration motor is a haptic device of its own; a pad's motors are driven through the
// pad, so a haptic device named like a joystick is left alone.
void SdlGameControllers::OpenDeviceMotor()
{
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        const char* name = SDL_HapticName(i);
        bool isPad = false;
        // A device without a name cannot be compared, so the loop is skipped and the device is
        // tried as a motor.
        for (int j = 0; j < SDL_NumJoysticks() && name != nullptr; ++j) {
            const char* joystick = SDL_JoystickNameForIndex(j);
            isPad = isPad || (joystick != nullptr && std::strcmp(joystick, name) == 0);
        }
        if (isPad) {
            continue;
        }
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        // The device must open, support simple rumble and accept its setup. The first to pass all
        // three is kept open as deviceMotor_; one that fails is closed and the search goes on.
        if (haptic != nullptr && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            deviceMotor_ = haptic;
            return;
        }
        if (haptic != nullptr) {
            SDL_HapticClose(haptic);
        }
    }
}

void SdlGameControllers::Open(int deviceIndex)
{
    // A device index can shift as pads come and go, while the instance id stays with a pad as long
    // as it is plugged in. It is the id that removal events carry, so pads are stored and compared
    // by it.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const bool known = std::any_of(pads_.begin(), pads_.end(), [instance](const Pad& p) { return p.instance == instance; });
    // A pad announced twice is opened once, and joysticks that SDL has no controller mapping for
    // are passed over.
    if (known || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Info(std::string("a game controller was plugged in but could not be opened: ") + SDL_GetError());
        return;
    }
    pads_.push_back({controller, instance});
    input_.SetPadsConnected(Count());
    ReadHeld(controller);
    Log::Info(std::string("game controller connected: ") + SDL_GameControllerName(controller));
}

// Events tell only of changes: a stick already pushed or a button already held as the pad is opened
// counts from now.
void SdlGameControllers::ReadHeld(_SDL_GameController* controller)
{
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        PadAxis which{};
        float value = 0.0f;
        const Sint16 raw = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
        // Axes at rest are skipped because pads share one set of axes: a second pad plugged in
        // while the first holds its stick forward must not reset that stick to 0.
        if (raw != 0 && TranslateAxis(static_cast<Uint8>(axis), raw, which, value)) {
            input_.InjectPadAxis(which, value);
        }
    }
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        PadButton which{};
        // Only held buttons are passed on; injecting a release for the others would let go of what
        // another pad is holding.
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) == 1 &&
            TranslateButton(static_cast<Uint8>(button), which)) {
            input_.InjectPadButton(which, true);
        }
    }
}

void SdlGameControllers::Close(int instance)
{
    const auto found = std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& p) { return p.instance == instance; });
    // A pad that was never opened, or is already closed, must not cost the player the focus.
    if (found == pads_.end()) {
        return;
    }
    // Closed before the erase, which invalidates found.
    SDL_GameControllerClose(found->controller);
    pads_.erase(found);
    input_.SetPadsConnected(Count());
    // Whatever the pad held is let go, and a level in play pauses: its player just lost the controls.
    input_.LoseFocus();
    Log::Info("game controller disconnected");
}

// True means the event was of a controller kind, even if its button or axis has no counterpart
// here and nothing was injected; false leaves it for other handlers.
bool SdlGameControllers::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad which is a device index; for a removed one it is an instance id. The
        // two must not be swapped.
        Open(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis axis{};
        float value = 0.0f;
        if (TranslateAxis(event.caxis.axis, event.caxis.value, axis, value)) {
            input_.InjectPadAxis(axis, value);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button{};
        if (TranslateButton(event.cbutton.button, button)) {
            input_.InjectPadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return true;
    }
    default:
        return false;
    }
}

void SdlGameControllers::Drive(const Pulse& pulse)
{
    // SDL takes whole milliseconds: 0.25 seconds becomes 250.
    const auto milliseconds = static_cast<Uint32>(std::lround(pulse.seconds * 1000.0f));
    for (const Pad& pad : pads_) {
        // Each open pad gets the pulse, not just the one last used. A new call replaces the rumble
        // a pad is still playing.
        SDL_GameControllerRumble(pad.controller, MotorLevel(pulse.low), MotorLevel(pulse.high), milliseconds);
    }
    if (deviceMotor_ != nullptr) {
        // This simple rumble has a single strength, so the stronger of the two motor levels stands
        // for both: low 0.2 and high 0.7 play at 0.7.
        SDL_HapticRumblePlay(deviceMotor_, std::max(pulse.low, pulse.high), milliseconds);
    }
}

} // namespace zv
