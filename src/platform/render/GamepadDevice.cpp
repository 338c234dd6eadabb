/*
 * Merges the state of every open controller into the input frame on each poll. pads_ owns the open
 * SDL handles: rescan() opens new controllers and closes detached ones, and poll() calls it before
 * reading whenever the set of devices seems to have changed. The runtime holds a pointer to this
 * object from constructor to destructor.
 */
#include "platform/render/GamepadDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tv {

namespace {
// Sticks rest a little off centre; below this they report nothing, so an idle pad
// adds nothing to the recorded frame.
constexpr float kRest = 0.08f;
}  // namespace

GamepadDevice::GamepadDevice(Runtime& runtime) : runtime_(runtime) {
    // ready_ also records that the destructor owes SDL a matching quit. The device registers even
    // on failure; poll() then returns at once.
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) Log::warning(std::string("no game controllers: ") + SDL_GetError());
    runtime_.addInputDevice(this);
}

GamepadDevice::~GamepadDevice() {
    // The order matters: leave the runtime first so no poll meets closed handles, and close the
    // handles while the subsystem is still running.
    runtime_.removeInputDevice(this);
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadDevice::rescan() {
    std::erase_if(pads_, [](SDL_GameController* p) {
        if (SDL_GameControllerGetAttached(p)) return false;
        Log::info("gamepad disconnected");
        SDL_GameControllerClose(p);
        return true;
    });
    const int n = SDL_NumJoysticks();
    // The count starts at -1, so the first poll always rescans. It includes joysticks that are not
    // game controllers, because poll() compares it with the same SDL count.
    deviceCount_ = n;
    for (int i = 0; i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices shift as devices come and go, so an open pad is recognised by its
        // instance id. Without this check a rescan would add it to pads_ a second time.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(pads_.begin(), pads_.end(), [&](SDL_GameController* p) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
        });
        if (open) continue;
        if (SDL_GameController* p = SDL_GameControllerOpen(i)) {
            const char* name = SDL_GameControllerName(p);
            Log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
            pads_.push_back(p);
        }
    }
}

void GamepadDevice::poll(InputFrame& frame) {
    if (!ready_) return;
    // Reads the controllers and notices plugging even when no window pumps SDL's events.
    SDL_JoystickUpdate();
    // Catches one pad leaving as another arrives between polls, which leaves the count unchanged.
    const bool unplugged = std::any_of(pads_.begin(), pads_.end(), [](SDL_GameController* p) { return !SDL_GameControllerGetAttached(p); });
    if (SDL_NumJoysticks() != deviceCount_ || unplugged) rescan();
    GamepadState& state = frame.pad;
    for (SDL_GameController* p : pads_) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const auto button = static_cast<SDL_GameControllerButton>(b);
            if (!SDL_GameControllerGetButton(p, button)) continue;
            const char* name = SDL_GameControllerGetStringForButton(button);
            // A button held on two pads is listed once.
            if (name && std::find(state.buttons.begin(), state.buttons.end(), name) == state.buttons.end()) state.buttons.push_back(name);
        }
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const auto axis = static_cast<SDL_GameControllerAxis>(a);
            // SDL's range is -32768 to 32767, so full negative comes out just below -1 and is
            // clamped.
            const float v = std::clamp(SDL_GameControllerGetAxis(p, axis) / 32767.0f, -1.0f, 1.0f);
            if (std::abs(v) < kRest) continue;
            const char* name = SDL_GameControllerGetStringForAxis(axis);
            if (!name) continue;
            float& merged = state.axes[name];
            if (std::abs(v) > std::abs(merged)) merged = v;  // the pad pushed furthest wins
        }
    }
    // Sorting makes the list independent of the order in which pads were connected.
    std::sort(state.buttons.begin(), state.buttons.end());
}

}  // namespace tv
