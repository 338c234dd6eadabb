/*
 * Turns a JSON map into button, analog and stick bindings and, each frame, feeds the controller's
 * state through them into Input. install() loads the map once per runtime; poll() then steps the
 * control set, holds the bound keys, adds to the axes and hands both sticks to the current set's
 * chords. Set steps compare this frame's buttons with the list kept from the last poll. poll() has
 * to run between Input's beginFrame and endFeed, because the first clears what was fed and the
 * second publishes it.
 */
#include "platform/input/GamepadControls.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/KeyboardMap.h"
#include "platform/scene/JsonReader.h"

namespace tv {

using json = nlohmann::json;

namespace {

// Takes keys as numbers or names, mixed freely, and stops at the first bad one, so a caller gets a
// whole list or an error. An empty list is accepted here; parse() refuses it only where the
// binding has no axis either.
Result<std::vector<int>> readKeys(const json& j, const std::string& where) {
    if (!j.is_array()) return fail(where + ": expected a list of keys");
    std::vector<int> out;
    for (const auto& k : j) {
        std::optional<int> code;
        int v = 0;  // a number past an int is no key (never wrapped onto one)
        if (k.is_number_integer() && numberAsInt(k, v)) code = v;
        else if (k.is_string()) code = KeyboardMap::keyCode(k.get<std::string>());
        // Names and numbers share this range check: 511 passes, 512 and -1 do not.
        if (!code || *code < 0 || *code >= keys::kCount) return fail(where + ": " + k.dump() + " is not a virtual key");
        out.push_back(*code);
    }
    return out;
}

Result<std::string> readName(const json& o, const char* key, const std::string& where) {
    if (!o.contains(key) || !o[key].is_string() || o[key].get<std::string>().empty())
        return fail(where + ": needs \"" + key + "\" (a name)");
    return o[key].get<std::string>();
}

// A number beyond a float's range is no value (converting it would be undefined).
float readFloat(const json& o, const char* key, float def) {
    float v = def;
    return o.contains(key) && numberAsFloat(o[key], v) ? v : def;
}

// The frame lists only axes that are off their rest, so a missing one reads as 0.
float axisOf(const GamepadState& pad, const std::string& name) {
    auto it = pad.axes.find(name);
    return it == pad.axes.end() ? 0.0f : it->second;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

// Builds the map in a local and returns at the first error with the path of the faulty entry, such
// as "buttons[2].holds", so a caller never gets a half-read map. Sections that are absent leave
// their defaults.
Result<GamepadMap> GamepadMap::parse(const json& doc) {
    if (!doc.is_object()) return fail("expected an object");
    GamepadMap m;
    m.deadZone = readFloat(doc, "deadZone", m.deadZone);
    if (m.deadZone < 0 || m.deadZone >= 1) return fail("deadZone: expected 0 to below 1");
    if (doc.contains("buttons")) {
        if (!doc["buttons"].is_array()) return fail("buttons: expected list");
        for (size_t i = 0; i < doc["buttons"].size(); ++i) {
            const json& b = doc["buttons"][i];
            const std::string where = "buttons[" + std::to_string(i) + "]";
            if (!b.is_object()) return fail(where + ": expected object");
            GamepadButtonBinding bb;
            auto name = readName(b, "button", where);
            if (!name) return name.error();
            bb.button = *name;
            if (b.contains("holds")) {
                auto k = readKeys(b["holds"], where + ".holds");
                if (!k) return k.error();
                bb.holds = *k;
            }
            if (b.contains("axis")) {
                auto a = readName(b, "axis", where);
                if (!a) return a.error();
                bb.axis = *a;
            }
            bb.value = readFloat(b, "value", 1);
            // A binding with neither would do nothing, and an empty "holds" list counts as none.
            // Having both is allowed: poll() then holds the keys and adds to the axis.
            if (bb.holds.empty() && bb.axis.empty()) return fail(where + ": needs \"holds\" or \"axis\"");
            m.buttons.push_back(bb);
        }
    }
    if (doc.contains("analog")) {
        if (!doc["analog"].is_array()) return fail("analog: expected list");
        for (size_t i = 0; i < doc["analog"].size(); ++i) {
            const json& a = doc["analog"][i];
            const std::string where = "analog[" + std::to_string(i) + "]";
            if (!a.is_object()) return fail(where + ": expected object");
            GamepadAnalogBinding ab;
            auto in = readName(a, "input", where);
            if (!in) return in.error();
            ab.input = *in;
            if (a.contains("axis")) {
                auto ax = readName(a, "axis", where);
                if (!ax) return ax.error();
                ab.axis = *ax;
            }
            ab.scale = readFloat(a, "scale", 1);
            ab.threshold = readFloat(a, "threshold", ab.threshold);
            if (a.contains("holds")) {
                auto k = readKeys(a["holds"], where + ".holds");
                if (!k) return k.error();
                ab.holds = *k;
            }
            if (ab.holds.empty() && ab.axis.empty()) return fail(where + ": needs \"holds\" or \"axis\"");
            m.analog.push_back(ab);
        }
    }
    // Anything but text is ignored here, which leaves the name empty; pressedNow() never matches
    // an empty name, so the sets then cannot be stepped that way.
    if (doc.contains("nextSet") && doc["nextSet"].is_string()) m.nextSet = doc["nextSet"].get<std::string>();
    if (doc.contains("previousSet") && doc["previousSet"].is_string()) m.previousSet = doc["previousSet"].get<std::string>();
    if (doc.contains("sets")) {
        if (!doc["sets"].is_array()) return fail("sets: expected list");
        for (size_t i = 0; i < doc["sets"].size(); ++i) {
            const json& s = doc["sets"][i];
            const std::string where = "sets[" + std::to_string(i) + "]";
            if (!s.is_object()) return fail(where + ": expected object");
            GamepadControlSet set;
            auto name = readName(s, "name", where);
            if (!name) return name.error();
            set.name = *name;
            // Checked first because get<bool>() throws on any other JSON type.
            if (s.contains("pattern") && !s["pattern"].is_boolean()) return fail(where + ".pattern: expected true or false");
            set.pattern = s.contains("pattern") && s["pattern"].get<bool>();
            // Reads both sticks with the same code, each into its own half of the set. A stick
            // that is absent keeps its default chords, and an error names its place, as in
            // "sets[1].left.".
            for (auto [key, into] : {std::pair{"left", &set.sticks.left}, {"right", &set.sticks.right}}) {
                if (!s.contains(key)) continue;
                auto c = StickChords::parse(s[key]);
                if (!c) return fail(where + "." + key + "." + c.error().text());
                *into = *c;
            }
            m.sets.push_back(set);
        }
    }
    return m;
}

Result<GamepadMap> GamepadMap::load(const std::string& path) {
    auto doc = readJsonFile(path, path);
    if (!doc) return doc.error();
    auto m = parse(*doc);
    if (!m) return fail(path + ": " + m.error().text());
    return m;
}

GamepadControls* GamepadControls::of(Runtime& runtime) { return runtime.get<GamepadControls>(); }

// Later calls return the layer already there and do not read the file again, so a map given
// through setMap() survives them.
GamepadControls& GamepadControls::install(Runtime& runtime) {
    if (GamepadControls* g = of(runtime)) return *g;
    GamepadControls& g = runtime.install(std::make_unique<GamepadControls>());
    auto path = runtime.contentFile(kMapFile);
    // A failed path lookup is turned into the same Result type as a failed load, so one branch
    // reports both. The layer then stays installed with its default, empty map, and poll() finds
    // no bindings to feed.
    if (auto m = path ? GamepadMap::load(*path) : Result<GamepadMap>(path.error()); m)
        g.setMap(std::move(*m));
    else
        Log::error("gamepad map " + m.error().text() + "; a game controller drives nothing");
    return g;
}

// Goes back to the first set, since the old index may lie past the end of the new list.
void GamepadControls::setMap(GamepadMap map) {
    map_ = std::move(map);
    set_ = 0;
}

std::string GamepadControls::controlSetName() const { return set_ < map_.sets.size() ? map_.sets[set_].name : ""; }

// True only in the frame the button goes down, so holding it steps one set and not one per frame.
// It relies on lastButtons_ still being the previous poll's list.
bool GamepadControls::pressedNow(const GamepadState& pad, const std::string& button) const {
    return !button.empty() && has(pad.buttons, button) && !has(lastButtons_, button);
}

// The order matters: sets are stepped first, so a newly chosen set works the sticks in the same
// frame, and the button list is saved only after both steps have compared against it.
void GamepadControls::poll(Input& input) {
    const GamepadState& pad = input.deviceFrame().pad;
    if (!map_.sets.empty()) {
        const size_t n = map_.sets.size();
        if (pressedNow(pad, map_.nextSet)) set_ = (set_ + 1) % n;
        // Adding n first keeps the unsigned index from going below zero: with 3 sets, stepping
        // back from 0 gives (0 + 3 - 1) % 3 = 2.
        if (pressedNow(pad, map_.previousSet)) set_ = (set_ + n - 1) % n;
    }
    // Saved before the early return below, so letting go of everything is recorded too. Otherwise
    // the next press of the same button would look like one long hold and would not step the set.
    lastButtons_ = pad.buttons;
    used_ = !pad.empty();
    if (pad.empty()) return;
    for (const auto& b : map_.buttons) {
        if (!has(pad.buttons, b.button)) continue;
        for (int k : b.holds) input.holdKey(k);
        if (!b.axis.empty()) input.addAxis(b.axis, b.value);
    }
    for (const auto& a : map_.analog) {
        const float v = axisOf(pad, a.input);
        if (!a.axis.empty() && v != 0) input.addAxis(a.axis, v * a.scale);
        // Compares the raw input, not the scaled one: with scale 2 and threshold 0.3, an input of
        // 0.25 adds 0.5 to the axis but holds no key. With a threshold of 0 or more, a negative
        // stick value never holds the keys.
        if (v > a.threshold)
            for (int k : a.holds) input.holdKey(k);
    }
    if (set_ < map_.sets.size()) {
        const GamepadControlSet& set = map_.sets[set_];
        // A "pattern" set uses its own chords until setPatternChords() has been called; a set
        // without the mark ignores the pattern.
        const StickPattern& sticks = set.pattern && hasPattern_ ? pattern_ : set.sticks;
        // The controller's y grows toward the player; a lever's "up" is pushed away.
        sticks.left.hold(input, {axisOf(pad, "leftx"), -axisOf(pad, "lefty")}, map_.deadZone);
        sticks.right.hold(input, {axisOf(pad, "rightx"), -axisOf(pad, "righty")}, map_.deadZone);
    }
}

}  // namespace tv
