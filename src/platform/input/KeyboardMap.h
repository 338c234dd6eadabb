// input/KeyboardMap.h — the desktop keyboard's part of the touch-control layer, read from a
// JSON file (content/input/keyboard.json): keys that drive axes (W/S or the arrows →
// "Vertical", A/D → "Horizontal", …) and aliases (a key that also holds other virtual
// keys). Keys are named ("w", "up", "left shift", "keypad +") or given as virtual codes.
// It reads the keys the keyboard holds this frame (the recorded device frame, plus a test's
// held keys), so a replay drives the same axes. Does not read SDL: the window maps its keys
// to virtual codes first.
//
//   {"axes": [{"axis": "Vertical", "positive": ["w", "up"], "negative": ["s", "down"]}],
//    "aliases": [{"key": "space", "holds": ["left shift"]}]}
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

class KeyboardMap {
public:
    static Result<KeyboardMap> parse(const nlohmann::json& doc);
    static Result<KeyboardMap> load(const std::string& path);

    // Virtual code of a key name or number; nothing when unknown.
    static std::optional<int> keyCode(std::string_view name);

    // Adds this frame's axes and aliased keys to the input.
    void feed(Input& input) const;

    const std::vector<KeyAxisBinding>& axes() const { return axes_; }
    const std::vector<KeyAlias>& aliases() const { return aliases_; }

private:
    std::vector<KeyAxisBinding> axes_;
    std::vector<KeyAlias> aliases_;
};

}  // namespace tv
