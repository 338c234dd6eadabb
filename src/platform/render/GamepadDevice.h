// render/GamepadDevice.h — SDL's game controllers as an input device, next to the window's
// keyboard and pointers: each frame it writes the held buttons and off-rest axes of every
// connected controller (merged) into the device frame, by the controller database's names.
// Controllers may come and go during play: it rescans when SDL's device count changes and
// drops one that is unplugged (its buttons simply stop being held). It reads the controllers'
// state directly (no events of its own: the window's pump takes those).
// Does not map anything: GamepadControls turns the state into virtual keys and axes.
#pragma once
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/input/Input.h"

struct _SDL_GameController;

namespace tv {

class Runtime;

class GamepadDevice : public Subsystem, public InputDevice {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Gamepad;
    // Starts SDL's controller subsystem and signs in as an input device (polled after the
    // window's). Without the subsystem it reports nothing.
    explicit GamepadDevice(Runtime& runtime);
    ~GamepadDevice() override;

    void poll(InputFrame& frame) override;
    void poll(Input&) override {}
    size_t connected() const { return pads_.size(); }

private:
    void rescan();
    Runtime& runtime_;
    bool ready_ = false;
    int deviceCount_ = -1;
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace tv
