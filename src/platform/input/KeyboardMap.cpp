/*
 * Translates between key names and virtual key codes, and lets a JSON file bind keyboard keys to
 * axes and to other keys. parse() checks the document and fills three lists: axis bindings,
 * aliases and help rows. feed() uses the first two each frame to add to Input, while the help rows
 * only carry keys, label and group. keyCode() reads names from data files and keyName() writes
 * them for display; each has its own table.
 */
#include "platform/input/KeyboardMap.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/scene/JsonReader.h"

namespace tv {

namespace {

struct NamedKey {
    const char* name;
    int code;
};
// Names that keyCode() accepts. They must be lower case, because the input is lowered before it is
// compared. Two names may share a code, as "return" and "enter" do.
constexpr NamedKey kNames[] = {
    {"backspace", keys::kBackspace}, {"tab", keys::kTab},       {"return", keys::kReturn},
    {"enter", keys::kReturn},        {"escape", keys::kEscape}, {"space", keys::kSpace},
    {"delete", 127},                 {"up", keys::kUp},         {"down", keys::kDown},
    {"right", keys::kRight},         {"left", keys::kLeft},     {"insert", 277},
    {"home", 278},                   {"end", 279},              {"page up", 280},
    {"page down", 281},              {"right shift", keys::kRightShift}, {"left shift", keys::kLeftShift},
    {"right ctrl", keys::kRightCtrl}, {"left ctrl", keys::kLeftCtrl}, {"right alt", 307},
    {"left alt", 308},               {"keypad .", 266},         {"keypad /", 267},
    {"keypad *", 268},               {"keypad -", 269},         {"keypad +", 270},
    {"keypad enter", 271},           {"keypad =", 272},
};

// Reads a list of numbers and names into codes and fails on the first entry that is neither a code
// in range nor a known name. An entry of another type, such as a nested list, leaves the code
// unset and fails the same way.
Result<std::vector<int>> readKeys(const nlohmann::json& j, const std::string& where) {
    std::vector<int> out;
    if (!j.is_array()) return fail(where + ": expected a list of keys");
    for (const auto& k : j) {
        std::optional<int> code;
        int v = 0;
        if (k.is_number_integer()) {
            // Only numbers need the range check; the codes keyCode() returns all lie below kCount.
            if (numberAsInt(k, v) && v >= 0 && v < keys::kCount) code = v;
        } else if (k.is_string()) {
            code = KeyboardMap::keyCode(k.get<std::string>());
        }
        if (!code) return fail(where + ": unknown key " + k.dump());
        out.push_back(*code);
    }
    return out;
}

// Display names of the keys that are not a single printable character.
constexpr NamedKey kDisplay[] = {
    {"Backspace", keys::kBackspace}, {"Tab", keys::kTab},     {"Enter", keys::kReturn},
    {"Esc", keys::kEscape},          {"Space", keys::kSpace}, {"Delete", 127},
    {"Up", keys::kUp},               {"Down", keys::kDown},   {"Right", keys::kRight},
    {"Left", keys::kLeft},           {"Insert", 277},         {"Home", 278},
    {"End", 279},                    {"Page Up", 280},        {"Page Down", 281},
    {"Right Shift", keys::kRightShift}, {"Left Shift", keys::kLeftShift},
    {"Right Ctrl", keys::kRightCtrl}, {"Left Ctrl", keys::kLeftCtrl}, {"Right Alt", 307},
    {"Left Alt", 308},               {"Keypad .", 266},       {"Keypad /", 267},
    {"Keypad *", 268},               {"Keypad -", 269},       {"Keypad +", 270},
    {"Keypad Enter", 271},           {"Keypad =", 272},
};

// An absent key gives empty text and is no error; only a value of another type fails.
Result<std::string> readText(const nlohmann::json& a, const char* key, const std::string& where) {
    if (!a.contains(key)) return std::string();
    if (!a[key].is_string()) return fail(where + "." + key + ": expected text");
    return a[key].get<std::string>();
}

// Refuses misspelt fields, so that "postive" stops the load with a message instead of leaving a
// binding that silently does nothing.
Result<void> onlyKnownKeys(const nlohmann::json& a, std::initializer_list<const char*> known, const std::string& where) {
    for (auto it = a.begin(); it != a.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok |= it.key() == k;
        if (!ok) return fail(where + ": unknown key '" + it.key() + "'");
    }
    return {};
}

// An empty wanted list is never held, so an axis with only positive keys gets nothing from its
// negative side.
bool anyHeld(const std::vector<int>& wanted, const std::vector<int>& held) {
    for (int k : wanted)
        if (std::find(held.begin(), held.end(), k) != held.end()) return true;
    return false;
}

}  // namespace

// Ignores case and tries the forms in turn: a single printable character, the table, the keypad
// digits, then the function keys. A name that fits none gives no value.
std::optional<int> KeyboardMap::keyCode(std::string_view name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A printable ASCII character is its own code, and letters arrive here in lower case, so "A"
    // and "a" both give 97. This also settles "f" before the function keys are tried.
    if (n.size() == 1 && n[0] >= 32 && n[0] < 127) return static_cast<int>(n[0]);
    for (const auto& k : kNames)
        if (n == k.name) return k.code;
    // The prefix is seven characters long, so the digit sits at index 7: "keypad 5" gives 256 + 5
    // = 261.
    if (n.size() == 8 && n.starts_with("keypad ") && n[7] >= '0' && n[7] <= '9') return 256 + (n[7] - '0');
    if (n.size() >= 2 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        int f = std::stoi(n.substr(1));
        // The function keys follow on from 282: "f5" gives 286 and "f12" gives 293, while "f13" is
        // no key.
        if (f >= 1 && f <= 12) return 281 + f;
    }
    return std::nullopt;
}

// Made for display and not always readable back: code 27 gives "Esc", but keyCode() knows that key
// as "escape". A code without a name still gets text, such as "Key 400".
std::string KeyboardMap::keyName(int code) {
    for (const auto& k : kDisplay)
        if (code == k.code) return k.name;
    // Starts above 32 because the space is named by the table. Letters are shown in upper case, so
    // 97 gives "A".
    if (code > 32 && code < 127) return std::string(1, static_cast<char>(std::toupper(code)));
    if (code >= 256 && code <= 265) return "Keypad " + std::to_string(code - 256);
    if (code >= 282 && code <= 293) return "F" + std::to_string(code - 281);
    return "Key " + std::to_string(code);
}

// Reads the sections into a local map and returns at the first error, so a caller gets a complete
// map or a message with the place of the fault. Each section is optional, but an unknown one is
// refused.
Result<KeyboardMap> KeyboardMap::parse(const nlohmann::json& doc) {
    KeyboardMap map;
    if (!doc.is_object()) return fail("expected an object with \"axes\" and \"aliases\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "axes" && it.key() != "aliases" && it.key() != "keys") return fail("unknown key '" + it.key() + "'");
    if (doc.contains("axes")) {
        if (!doc["axes"].is_array()) return fail("axes: expected list");
        for (size_t i = 0; i < doc["axes"].size(); ++i) {
            const auto& a = doc["axes"][i];
            const std::string where = "axes[" + std::to_string(i) + "]";
            if (!a.is_object() || !a.contains("axis") || !a["axis"].is_string()) return fail(where + ": needs an \"axis\" name");
            KeyAxisBinding b;
            b.axis = a["axis"].get<std::string>();
            if (a.contains("positive")) {
                auto k = readKeys(a["positive"], where + ".positive");
                if (!k) return k.error();
                b.positive = *k;
            }
            if (a.contains("negative")) {
                auto k = readKeys(a["negative"], where + ".negative");
                if (!k) return k.error();
                b.negative = *k;
            }
            if (a.contains("value")) {
                // A missing value keeps the binding's default; one that is present but cannot be
                // read as a float is an error.
                if (!numberAsFloat(a["value"], b.value)) return fail(where + ".value: expected number");
            }
            if (auto r = onlyKnownKeys(a, {"axis", "positive", "negative", "value", "labels", "group"}, where); !r) return r.error();
            auto group = readText(a, "group", where);
            if (!group) return group.error();
            if (a.contains("labels")) {
                const auto& l = a["labels"];
                if (!l.is_array() || l.size() != 2 || !l[0].is_string() || !l[1].is_string())
                    return fail(where + ".labels: expected two texts (positive keys, negative keys)");
                // One binding gives two help rows, one for each direction. They copy the key
                // lists, so they have to be added before b is moved into axes_ below.
                map.help_.push_back({b.positive, l[0].get<std::string>(), *group});
                map.help_.push_back({b.negative, l[1].get<std::string>(), *group});
            }
            map.axes_.push_back(std::move(b));
        }
    }
    if (doc.contains("aliases")) {
        if (!doc["aliases"].is_array()) return fail("aliases: expected list");
        for (size_t i = 0; i < doc["aliases"].size(); ++i) {
            const auto& a = doc["aliases"][i];
            const std::string where = "aliases[" + std::to_string(i) + "]";
            if (!a.is_object() || !a.contains("key") || !a.contains("holds")) return fail(where + ": needs \"key\" and \"holds\"");
            // Wraps the single key in a list so that readKeys() can check it. On success the
            // result holds exactly one code, which makes front() valid further down; a list given
            // as "key" is refused as an unknown key.
            auto key = readKeys(nlohmann::json::array({a["key"]}), where + ".key");
            if (!key) return key.error();
            auto holds = readKeys(a["holds"], where + ".holds");
            if (!holds) return holds.error();
            if (auto r = onlyKnownKeys(a, {"key", "holds", "label", "group"}, where); !r) return r.error();
            auto label = readText(a, "label", where);
            if (!label) return label.error();
            auto group = readText(a, "group", where);
            if (!group) return group.error();
            // An alias without a label still works but gets no help row.
            if (!label->empty()) map.help_.push_back({{key->front()}, *label, *group});
            map.aliases_.push_back({key->front(), *holds});
        }
    }
    if (doc.contains("keys")) {
        if (!doc["keys"].is_array()) return fail("keys: expected list");
        for (size_t i = 0; i < doc["keys"].size(); ++i) {
            const auto& a = doc["keys"][i];
            const std::string where = "keys[" + std::to_string(i) + "]";
            if (!a.is_object() || !a.contains("key") || !a.contains("label")) return fail(where + ": needs \"key\" and \"label\"");
            if (auto r = onlyKnownKeys(a, {"key", "label", "group"}, where); !r) return r.error();
            // Here "key" may be one key or a list, so several keys can share a row.
            auto key = readKeys(a["key"].is_array() ? a["key"] : nlohmann::json::array({a["key"]}), where + ".key");
            if (!key) return key.error();
            auto label = readText(a, "label", where);
            if (!label) return label.error();
            auto group = readText(a, "group", where);
            if (!group) return group.error();
            // These entries add a help row and nothing else; feed() never looks at them.
            map.help_.push_back({*key, *label, *group});
        }
    }
    return map;
}

Result<KeyboardMap> KeyboardMap::load(const std::string& path) {
    auto doc = readJsonFile(path, path);
    if (!doc) return doc.error();
    auto map = parse(*doc);
    if (!map) return fail(path + ": " + map.error().text());
    return map;
}

// Call it after Input::beginFrame, which sets the frame read here and clears earlier
// contributions, and before endFeed, which publishes them. It looks at the device and test keys
// and not at keys fed by holdKey, so an alias cannot set off another alias, and an on-screen
// button that holds an alias key does not trigger it.
void KeyboardMap::feed(Input& input) const {
    // The keyboard's keys, and keys a test holds down as if on a keyboard.
    const auto& device = input.deviceFrame().keysHeld;
    const auto& test = input.testFrame().keysHeld;
    auto held = [&](const std::vector<int>& k) { return anyHeld(k, device) || anyHeld(k, test); };
    for (const auto& b : axes_) {
        // Opposite directions cancel: with value 1, both sides held give 1 - 1 = 0 and nothing is
        // added, while the negative side alone gives -1. Several keys held on one side still count
        // once.
        float v = (held(b.positive) ? b.value : 0.0f) - (held(b.negative) ? b.value : 0.0f);
        if (v != 0) input.addAxis(b.axis, v);
    }
    // The alias key itself stays held as well, since beginFrame has already fed it; the alias only
    // adds its own keys.
    for (const auto& a : aliases_)
        if (held({a.key}))
            for (int k : a.holds) input.holdKey(k);
}

}  // namespace tv
