// input/TouchControls.h — the touch-control layer in the frame loop: after the devices are
// polled (and the UI has handed this frame's pointer and finger events to the on-screen
// controls) it feeds the core's virtual keys and axes from
//   - every signed-in on-screen control (hold buttons, axis buttons, look areas);
//   - the mouse wheel: "Mouse ScrollWheel" += notches × wheelScale;
//   - the desktop keyboard map (content/input/keyboard.json).
// Everything is derived from the device frame the recorder writes, so a replayed session
// drives the same controls. Several fingers may hold several controls at once.
//
//   tv::UiSystem::install(rt);        // the UI dispatches the pointers the controls read
//   tv::TouchControls::install(rt);   // loads the key map
//
// Does not hit-test or draw (UiSystem) and does not read SDL (the window's input device).
#pragma once
#include <string>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/input/KeyboardMap.h"

namespace tv {

class Runtime;
class Component;
class TouchControl;

class TouchControls : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::TouchControls;
    static constexpr const char* kKeyboardMapFile = "input/keyboard.json";  // under content/

    explicit TouchControls(Runtime& runtime);
    // The runtime's layer, added on first call with the content's keyboard map (a bad or
    // missing file logs one error and leaves the keyboard unmapped). Set-up code only:
    // never during a frame.
    static TouchControls& install(Runtime& runtime);
    static TouchControls* of(Runtime& runtime);

    Result<void> loadKeyboardMap(const std::string& path);
    void setKeyboardMap(KeyboardMap map) { keyboard_ = std::move(map); }
    const KeyboardMap& keyboardMap() const { return keyboard_; }

    float wheelScale = 0.1f;  // axis per wheel notch

    // On-screen controls sign in while enabled (their onEnable/onDisable call these).
    static void signIn(Component& owner, TouchControl& control);
    static void signOut(Component& owner, TouchControl& control);
    size_t controlCount() const { return controls_.size(); }

    void poll(Input& input) override;

private:
    struct Entry {
        Component* owner;
        TouchControl* control;
    };
    Runtime& runtime_;
    KeyboardMap keyboard_;
    std::vector<Entry> controls_;
};

}  // namespace tv
