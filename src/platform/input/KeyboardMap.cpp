#include "platform/input/KeyboardMap.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/input/Input.h"

namespace tv {

namespace {

struct NamedKey {
    const char* name;
    int code;
};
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

Result<std::vector<int>> readKeys(const nlohmann::json& j, const std::string& where) {
    std::vector<int> out;
    if (!j.is_array()) return fail(where + ": expected a list of keys");
    for (const auto& k : j) {
        std::optional<int> code;
        if (k.is_number_integer()) {
            int v = k.get<int>();
            if (v >= 0 && v < keys::kCount) code = v;
        } else if (k.is_string()) {
            code = KeyboardMap::keyCode(k.get<std::string>());
        }
        if (!code) return fail(where + ": unknown key " + k.dump());
        out.push_back(*code);
    }
    return out;
}

bool anyHeld(const std::vector<int>& wanted, const std::vector<int>& held) {
    for (int k : wanted)
        if (std::find(held.begin(), held.end(), k) != held.end()) return true;
    return false;
}

}  // namespace

std::optional<int> KeyboardMap::keyCode(std::string_view name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 32 && n[0] < 127) return static_cast<int>(n[0]);
    for (const auto& k : kNames)
        if (n == k.name) return k.code;
    if (n.size() == 8 && n.starts_with("keypad ") && n[7] >= '0' && n[7] <= '9') return 256 + (n[7] - '0');
    if (n.size() >= 2 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        int f = std::stoi(n.substr(1));
        if (f >= 1 && f <= 12) return 281 + f;
    }
    return std::nullopt;
}

Result<KeyboardMap> KeyboardMap::parse(const nlohmann::json& doc) {
    KeyboardMap map;
    if (!doc.is_object()) return fail("expected an object with \"axes\" and \"aliases\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "axes" && it.key() != "aliases") return fail("unknown key '" + it.key() + "'");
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
                if (!a["value"].is_number()) return fail(where + ".value: expected number");
                b.value = a["value"].get<float>();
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
            auto key = readKeys(nlohmann::json::array({a["key"]}), where + ".key");
            if (!key) return key.error();
            auto holds = readKeys(a["holds"], where + ".holds");
            if (!holds) return holds.error();
            map.aliases_.push_back({key->front(), *holds});
        }
    }
    return map;
}

Result<KeyboardMap> KeyboardMap::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return fail(path + ": cannot open");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return fail(path + ": not valid JSON");
    auto map = parse(doc);
    if (!map) return fail(path + ": " + map.error().text());
    return map;
}

void KeyboardMap::feed(Input& input) const {
    // The keyboard's keys, and keys a test holds down as if on a keyboard.
    const auto& device = input.deviceFrame().keysHeld;
    const auto& test = input.testFrame().keysHeld;
    auto held = [&](const std::vector<int>& k) { return anyHeld(k, device) || anyHeld(k, test); };
    for (const auto& b : axes_) {
        float v = (held(b.positive) ? b.value : 0.0f) - (held(b.negative) ? b.value : 0.0f);
        if (v != 0) input.addAxis(b.axis, v);
    }
    for (const auto& a : aliases_)
        if (held({a.key}))
            for (int k : a.holds) input.holdKey(k);
}

}  // namespace tv
