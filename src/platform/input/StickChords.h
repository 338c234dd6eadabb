// input/StickChords.h — what a two-axis stick (on screen or on a gamepad) holds: for each
// of its four directions a designer-set list of virtual keys (a joint's enable key and
// direction key), held while the stick is pushed past a dead zone that way. The two axes are
// independent, so a diagonal holds two chords and moves two joints at once.
// Sets of chords for a pair of sticks are named patterns, read from designer data:
//   {"patterns": {"ISO": {"left": {"left": [306, 114], "right": [...], "up": [...],
//                                  "down": [...]}, "right": {...},
//                         "captions": {"left": "SWING / STICK", "right": "..."}}, "SAE": {...}}}
// Does not read pointers or devices: TouchStick and GamepadControls give the deflection.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace tv {

class Input;

struct StickChords {
    std::vector<int> left, right, up, down;  // virtual keys; "up" is the stick pushed forward

    static Result<StickChords> parse(const nlohmann::json& j);
    // Holds the chords of a deflection (x right, y forward, each −1..1): an axis holds its
    // side's keys once its magnitude is above deadZone.
    void hold(Input& input, glm::vec2 deflection, float deadZone) const;
};

struct StickPattern {
    StickChords left, right;               // the left-hand and right-hand stick
    std::string leftCaption, rightCaption;  // optional: what each stick works, for its label
};

using StickPatterns = std::map<std::string, StickPattern>;

Result<StickPatterns> parseStickPatterns(const nlohmann::json& doc);
Result<StickPatterns> loadStickPatterns(const std::string& path);

}  // namespace tv
