/*
 * Drives a virtual SDL joystick that SDL treats as a game controller, so values set in code travel
 * the same path as a real pad's. Attach starts the controller subsystem, plugs the device in,
 * opens it and hands back a pad at rest; the destructor undoes those steps. SetAxis and SetButton
 * write raw joystick values through the two mapping functions, while rumble comes back through a
 * callback that appends to the heap-held state.
 */
#include "platform/input/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// RightTrigger shares the final return with Count, so every path yields a valid SDL axis.
int SdlAxis(PadAxis axis)
{
    switch (axis) {
    case PadAxis::LeftX: return SDL_CONTROLLER_AXIS_LEFTX;
    case PadAxis::LeftY: return SDL_CONTROLLER_AXIS_LEFTY;
    case PadAxis::RightX: return SDL_CONTROLLER_AXIS_RIGHTX;
    case PadAxis::RightY: return SDL_CONTROLLER_AXIS_RIGHTY;
    case PadAxis::LeftTrigger: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case PadAxis::RightTrigger:
    case PadAxis::Count: break;
    }
    return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

int SdlButton(PadButton button)
{
    switch (button) {
    case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
    case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
    case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case PadButton::LeftStick: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case PadButton::RightStick: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight:
    case PadButton::Count: break;
    }
    return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

bool IsYAxis(PadAxis axis) { return axis == PadAxis::LeftY || axis == PadAxis::RightY; }

} // namespace

std::unique_ptr<VirtualGamepad> VirtualGamepad::Attach(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL's game controllers: ") + SDL_GetError();
        return nullptr;
    }
    // Created before the device because the descriptor needs its address; moving the unique_ptr
    // into the pad later leaves that address unchanged.
    auto state = std::make_unique<State>();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // One raw axis and button per SDL controller constant, so those constants double as the raw
    // indices that SetAxis and SetButton write to.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Zorvane virtual pad";
    desc.userdata = state.get();
    // A lambda without captures converts to the C function pointer SDL wants, so the state has to
    // arrive through userdata. Returning 0 reports success to SDL.
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) -> int {
        static_cast<State*>(userdata)->rumble.push_back({low, high});
        return 0;
    };
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) {
        error = std::string("cannot attach a virtual game controller: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
        error = std::string("cannot open the virtual game controller: ") + SDL_GetError();
        SDL_JoystickDetachVirtual(deviceIndex);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    std::unique_ptr<VirtualGamepad> pad(new VirtualGamepad(joystick, std::move(state)));
    // A raw trigger value of 0 means half pulled, so the triggers must be moved to their minimum
    // before the pad is handed out.
    pad->Release();
    return pad;
}

VirtualGamepad::VirtualGamepad(SDL_Joystick* joystick, std::unique_ptr<State> state)
    : joystick_(joystick), state_(std::move(state))
{
}

VirtualGamepad::~VirtualGamepad()
{
    // Found again by its instance: device indices shift as other joysticks come and go.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    // The instance id is read above because joystick_ is invalid after this call.
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    // Balances the SDL_InitSubSystem in Attach. state_ is destroyed only after this body, so the
    // callback's pointer outlives the device.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A virtual controller's trigger spans the whole axis, released at its minimum, as SDL maps it.
void VirtualGamepad::SetAxis(PadAxis axis, float value)
{
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    // Triggers map 0..1 onto -1..1: 0 gives -1, 0.5 gives 0 and 1 gives 1. Stick y is negated
    // because SDL counts down as positive.
    const float raw = trigger ? std::clamp(value, 0.0f, 1.0f) * 2.0f - 1.0f
                              : std::clamp(IsYAxis(axis) ? -value : value, -1.0f, 1.0f);
    // The Sint16 range is lopsided, so each sign has its own scale: 1 becomes 32767 and -1 becomes
    // -32768.
    const long scaled = std::lround(raw * (raw >= 0.0f ? 32767.0f : 32768.0f));
    SDL_JoystickSetVirtualAxis(joystick_, SdlAxis(axis), static_cast<Sint16>(std::clamp(scaled, -32768L, 32767L)));
}

void VirtualGamepad::SetButton(PadButton button, bool down)
{
    SDL_JoystickSetVirtualButton(joystick_, SdlButton(button), down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualGamepad::Release()
{
    for (int axis = 0; axis < static_cast<int>(PadAxis::Count); ++axis) {
        SetAxis(static_cast<PadAxis>(axis), 0.0f);
    }
    for (int button = 0; button < static_cast<int>(PadButton::Count); ++button) {
        SetButton(static_cast<PadButton>(button), false);
    }
}

} // namespace zv
