// input/KeyboardMap.h — the desktop keyboard's part of the touch-control layer, read from a
// JSON file (content/input/keyboard.json): keys that drive axes (W/S or the arrows →
// "Vertical", A/D → "Horizontal", …) and aliases (a key that also holds other virtual
// keys). Keys are named ("w", "up", "left shift", "keypad +") or given as virtual codes.
// It reads the keys the keyboard holds this frame (the recorded device frame, plus a test's
// held keys), so a replay drives the same axes. Does not read SDL: the window maps its keys
// (by where they sit) to virtual codes first.
//
// Every entry may carry what it does for the keys overlay: "label" (an axis: "labels", one
// for its positive keys, one for its negative keys) and a "group" heading. "keys" lists the
// keys the game reads itself (doors, time scale, Esc …), so the overlay shows them too.
//
//   {"axes": [{"axis": "Vertical", "positive": ["w", "up"], "negative": ["s", "down"],
//              "labels": ["Drive forward", "Reverse"], "group": "Drive"}],
//    "aliases": [{"key": "r", "holds": ["left ctrl", "r"], "label": "Swing left", "group": "Dig"}],
//    "keys": [{"key": "escape", "label": "Pause, or close a panel", "group": "Game"}]}
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace tv {

class Input;

struct KeyAxisBinding {
    std::string axis;
    std::vector<int> positive, negative;
    float value = 1;  // magnitude while a key is held
};

struct KeyAlias {
    int key = 0;
    std::vector<int> holds;
};

// One line of the keys overlay: these keys do this.
struct KeyHelp {
    std::vector<int> keys;
    std::string label;
    std::string group;
};

class KeyboardMap {
public:
    static Result<KeyboardMap> parse(const nlohmann::json& doc);
    static Result<KeyboardMap> load(const std::string& path);

    // Virtual code of a key name or number; nothing when unknown.
    static std::optional<int> keyCode(std::string_view name);
    // How the keys overlay names a virtual key: "R", ";", "Left Ctrl", "F1", "Keypad 4".
    static std::string keyName(int code);

    // Adds this frame's axes and aliased keys to the input.
    void feed(Input& input) const;

    const std::vector<KeyAxisBinding>& axes() const { return axes_; }
    const std::vector<KeyAlias>& aliases() const { return aliases_; }
    // Every labelled entry in file order: axes, aliases, then the game's own keys.
    const std::vector<KeyHelp>& help() const { return help_; }

private:
    std::vector<KeyAxisBinding> axes_;
    std::vector<KeyAlias> aliases_;
    std::vector<KeyHelp> help_;
};

}  // namespace tv
