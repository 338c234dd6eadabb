// input/GamepadControls.h — the game controller's part of the touch-control layer. It reads
// the controller state in the device frame (the one the recorder writes, so a replay drives
// the same keys) and holds the same virtual keys and axes the on-screen controls do, as
// designer data says (content/input/gamepad.json):
//   - buttons hold keys or add to an axis ("a" holds the loader-up chord, "dpleft" adds −1
//     to "Horizontal", "start" holds the pause key);
//   - analog inputs drive an axis or, past a threshold, hold keys (right trigger →
//     "Vertical", left trigger → the brake key);
//   - the two sticks hold chords (StickChords) of the current control set; two buttons step
//     through the sets. A set marked "pattern" takes the chords of the chosen lever pattern
//     (setPatternChords), so the sticks work the arm as the on-screen levers do.
//   {"deadZone": 0.3,
//    "buttons": [{"button": "a", "holds": [306, 110]}, {"button": "dpleft", "axis": "Horizontal", "value": -1}],
//    "analog": [{"input": "righttrigger", "axis": "Vertical", "scale": 1},
//               {"input": "lefttrigger", "holds": [304], "threshold": 0.3}],
//    "nextSet": "rightshoulder", "previousSet": "leftshoulder",
//    "sets": [{"name": "ARM", "pattern": true}, {"name": "LOADER", "left": {...}, "right": {...}}]}
// Does not read SDL: the window side's gamepad device fills the frame.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"
#include "platform/core/Subsystem.h"
#include "platform/input/StickChords.h"

namespace tv {

class Runtime;
struct GamepadState;

struct GamepadButtonBinding {
    std::string button;
    std::vector<int> holds;
    std::string axis;  // "" = none
    float value = 1;
};

struct GamepadAnalogBinding {
    std::string input;  // "lefttrigger", "righttrigger", ...
    std::string axis;   // driven with the input × scale, when set
    float scale = 1;
    std::vector<int> holds;  // held while the input is above threshold
    float threshold = 0.3f;
};

struct GamepadControlSet {
    std::string name;
    bool pattern = false;  // takes the chosen lever pattern's chords once one is set
    StickPattern sticks;
};

struct GamepadMap {
    float deadZone = 0.3f;
    std::vector<GamepadButtonBinding> buttons;
    std::vector<GamepadAnalogBinding> analog;
    std::string nextSet, previousSet;
    std::vector<GamepadControlSet> sets;

    static Result<GamepadMap> parse(const nlohmann::json& doc);
    static Result<GamepadMap> load(const std::string& path);
};

class GamepadControls : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::GamepadControls;
    static constexpr const char* kMapFile = "input/gamepad.json";  // under content/

    // The runtime's gamepad layer, added on first call with the content's map (a bad or
    // missing file logs one error and maps nothing). Install after TouchControls.
    static GamepadControls& install(Runtime& runtime);
    static GamepadControls* of(Runtime& runtime);

    void setMap(GamepadMap map);
    const GamepadMap& map() const { return map_; }
    // The chords that "pattern" sets give the sticks (the chosen lever pattern).
    // Until one is set, such a set uses its own chords from the map.
    void setPatternChords(const StickPattern& p) {
        pattern_ = p;
        hasPattern_ = true;
    }
    const StickPattern& patternChords() const { return pattern_; }

    size_t controlSet() const { return set_; }
    // A button is held or a stick or trigger is off rest in this frame's device state.
    bool usedThisFrame() const { return used_; }
    std::string controlSetName() const;

    void poll(Input& input) override;

private:
    bool pressedNow(const GamepadState& pad, const std::string& button) const;
    GamepadMap map_;
    StickPattern pattern_;
    bool hasPattern_ = false;
    size_t set_ = 0;
    bool used_ = false;
    std::vector<std::string> lastButtons_;
};

}  // namespace tv
