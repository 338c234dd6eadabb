// render/WindowInput.h — turns the window's SDL events into input frames: keys held (as
// virtual keys by where the key sits, through a replaceable key map), mouse and finger
// pointer events in drawable pixels (origin top-left; mouse id −1, fingers 0, 1, … while
// down), wheel notches, and the window's own news: quit asked, focus changed, resized. Mouse
// motion is reported only while the left button is held, as a finger's would be. Does not
// map anything onto axes: the touch layer derives look and zoom from pointer events.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Input.h"

union SDL_Event;

namespace tv {

class Window;

// SDL scancode (where the key sits) → virtual key code.
using KeyMap = std::unordered_map<int32_t, int>;
// The desktop numbering by key position, as on a US keyboard: letters 97..122, digits 48..57,
// arrows 273..276, Shift 303/304, …; Esc and the phone's back button are both 27.
KeyMap defaultKeyMap();

class WindowInput : public InputDevice {
public:
    explicit WindowInput(Window* window);  // nullptr: coordinates are taken as given

    // Reads pending window events (poll does this itself).
    void pump();
    // Feeds one event; pump() calls this, tests call it with made-up events.
    void handle(const SDL_Event& e);
    // Appends the keys held now and the pointer events since the last poll.
    void poll(InputFrame& frame) override;
    // Drops pointer events nobody will read (a replay is feeding the input instead).
    void discardPending() { pointers_.clear(); }

    void setKeyMap(KeyMap map) { keyMap_ = std::move(map); }
    const KeyMap& keyMap() const { return keyMap_; }

    // Window news since the last call of each (read once, then cleared).
    bool takeQuitRequest();
    std::optional<bool> takeFocusChange();
    bool takeResize();
    // True when poll ran since the last call (a replay stops the runtime polling devices).
    bool takePolled();

private:
    glm::vec2 toPixels(float x, float y) const;
    glm::vec2 fingerToPixels(float nx, float ny) const;
    int fingerSlot(int64_t sdlFinger, bool down);
    void releaseAll();

    Window* window_;
    KeyMap keyMap_ = defaultKeyMap();
    std::vector<int> held_;                 // virtual keys, sorted
    std::vector<int> downSincePoll_;        // went down since the last poll
    std::vector<int> releaseAfterPoll_;     // tapped within one frame: let go after the next poll
    std::vector<PointerEvent> pointers_;    // since the last poll
    std::map<int64_t, int> fingerSlots_;    // SDL finger id → our id while it is down
    bool mouseDown_ = false;
    glm::vec2 mouse_{0};  // last known pointer position, pixels
    bool quit_ = false;
    std::optional<bool> focus_;
    bool resized_ = false;
    bool polled_ = false;
};

}  // namespace tv
