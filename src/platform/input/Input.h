// input/Input.h — virtual keys and named axes, as the game reads them. Keys are numbered
// like desktop keys (48..57 digits, 303 right Shift, 304 left Shift). Each frame the devices
// (or a replay, or a test) fill an InputFrame; derived sources (on-screen controls) then add
// what they hold. Held = any source holds it; pressed/released compare with last frame.
// Input does not know SDL or the UI: the window and the touch layer feed it.
#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

namespace keys {
// Virtual key codes the engine itself names; the rest are designer-set numbers.
constexpr int kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kSpace = 32;
constexpr int kAlpha0 = 48;  // 48..57 are the digits 0..9
constexpr int kA = 97;       // 97..122 are the letters a..z
constexpr int kUp = 273, kDown = 274, kRight = 275, kLeft = 276;
constexpr int kRightShift = 303, kLeftShift = 304, kRightCtrl = 305, kLeftCtrl = 306;
constexpr int kCount = 512;
}  // namespace keys

enum class PointerPhase { Down, Move, Up, Wheel };

// One pointer or finger event in window pixels (origin top-left). Mouse is id -1.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int id = -1;
    float x = 0, y = 0;
    float wheel = 0;  // Wheel events only: +1 a notch away from the user
    bool operator==(const PointerEvent&) const = default;
};

// The game controllers' state this frame, by the controller database's names: buttons
// "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown",
// "dpleft", "dpright", ...; axes "leftx", "lefty", "rightx", "righty" (−1..1, +y pulled
// toward the player) and "lefttrigger", "righttrigger" (0..1). Empty while none is connected.
struct GamepadState {
    std::vector<std::string> buttons;   // held, sorted
    std::map<std::string, float> axes;  // only those off their rest
    bool empty() const { return buttons.empty() && axes.empty(); }
    bool operator==(const GamepadState&) const = default;
};

// What the devices said this frame: the recorder writes it, a replay reads it back.
struct InputFrame {
    std::vector<int> keysHeld;              // virtual keys held by the keyboard
    std::map<std::string, float> axes;      // device axes (mouse motion, keyboard axes)
    std::vector<PointerEvent> pointers;     // in order of arrival
    GamepadState pad;                       // every connected controller, merged
    bool operator==(const InputFrame&) const = default;
};

class Input {
public:
    static constexpr const char* kVertical = "Vertical";
    static constexpr const char* kHorizontal = "Horizontal";
    static constexpr const char* kMouseX = "Mouse X";
    static constexpr const char* kMouseY = "Mouse Y";
    static constexpr const char* kScroll = "Mouse ScrollWheel";
    static constexpr const char* kPinch = "Pinch zoom";  // metres closer this frame (two fingers)
    static constexpr const char* kZoom = "Zoom";         // held zoom controls, -1..1, + is closer

    bool getKey(int key) const { return valid(key) && held_[key]; }
    bool getKeyDown(int key) const { return valid(key) && held_[key] && !prev_[key]; }
    bool getKeyUp(int key) const { return valid(key) && !held_[key] && prev_[key]; }
    float getAxis(std::string_view name) const;

    // --- feeding, once per frame, in this order ---
    // Starts a frame with the devices' state (clears derived contributions).
    void beginFrame(const InputFrame& devices);
    // Derived sources (touch controls) hold keys and add to axes after beginFrame.
    void holdKey(int key);
    void addAxis(std::string_view name, float value);
    // Publishes held keys and axes; edges are relative to the previous endFeed.
    void endFeed();
    // While a panel holds the game (a pause card, a dialog: set each frame before endFeed),
    // only the keys that work panels are published (Esc, the keys page's key), and no axes:
    // the machine and the camera behind it take nothing.
    void holdForPanel(bool held) { heldForPanel_ = held; }
    bool heldForPanel() const { return heldForPanel_; }
    // A key that works panels (components that read one sign it up once).
    void addPanelKey(int key) {
        if (valid(key)) panelKey_[key] = true;
    }

    const InputFrame& deviceFrame() const { return device_; }
    const std::vector<PointerEvent>& pointerEvents() const { return device_.pointers; }

    // Test convenience: a source of held keys and axes that persists across frames and is
    // merged into every frame (like a keyboard held down).
    void setTestKey(int key, bool held);
    void setTestAxis(std::string_view name, float value);
    void clearTest();
    const InputFrame& testFrame() const { return test_; }

private:
    static bool valid(int key) { return key >= 0 && key < keys::kCount; }
    std::array<bool, keys::kCount> held_{};
    std::array<bool, keys::kCount> prev_{};
    std::array<bool, keys::kCount> feeding_{};
    std::array<bool, keys::kCount> panelKey_{};
    bool heldForPanel_ = false;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, float, std::less<>> feedingAxes_;
    InputFrame device_;
    InputFrame test_;
};

// A device source polled at the start of each frame (window events, a replay file).
class InputDevice {
public:
    virtual ~InputDevice() = default;
    // Appends this frame's keys, axes and pointer events.
    virtual void poll(InputFrame& frame) = 0;
};

}  // namespace tv
