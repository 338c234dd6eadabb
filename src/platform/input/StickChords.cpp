/*
 * Reads designer JSON into lists of virtual keys per stick direction, and holds those lists
 * according to a stick's deflection. loadStickPatterns passes the file's document to
 * parseStickPatterns, which runs StickChords::parse for both sticks of a pattern; that in turn
 * calls readKeys for each direction given. The first bad entry ends the whole read, so a caller
 * gets a complete set or an error. Each level puts its own name in front of the error from below,
 * as in "patterns.ISO.left.up: expected a list of keys".
 */
#include "platform/input/StickChords.h"


#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/input/KeyboardMap.h"
#include "platform/scene/JsonReader.h"

namespace tv {

namespace {

// Keeps the list's order and any duplicates; an empty list is valid and gives a direction that
// holds nothing.
Result<std::vector<int>> readKeys(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array()) return fail(where + ": expected a list of keys");
    std::vector<int> keysOut;
    for (const auto& k : j) {
        std::optional<int> code;
        int v = 0;  // a number past an int is no key (never wrapped onto one)
        // A number written as 3.0 is not an integer to the JSON library, so it leaves code empty
        // and is refused below.
        if (k.is_number_integer() && numberAsInt(k, v)) code = v;
        else if (k.is_string()) code = KeyboardMap::keyCode(k.get<std::string>());
        if (!code || *code < 0 || *code >= keys::kCount) return fail(where + ": " + k.dump() + " is not a virtual key");
        keysOut.push_back(*code);
    }
    return keysOut;
}

}  // namespace

Result<StickChords> StickChords::parse(const nlohmann::json& j) {
    if (!j.is_object()) return fail("expected an object of directions");
    StickChords c;
    const std::pair<const char*, std::vector<int>*> sides[] = {{"left", &c.left}, {"right", &c.right}, {"up", &c.up}, {"down", &c.down}};
    // Directions left out keep their empty lists, so {} parses; a misspelt one fails instead of
    // being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::vector<int>* into = nullptr;
        for (auto& [name, v] : sides)
            if (it.key() == name) into = v;
        if (!into) return fail(it.key() + ": not a direction (left, right, up, down)");
        auto k = readKeys(it.value(), it.key());
        if (!k) return k.error();
        *into = std::move(*k);
    }
    return c;
}

void StickChords::hold(Input& input, glm::vec2 d, float deadZone) const {
    auto holdAll = [&](const std::vector<int>& ks) {
        for (int k : ks) input.holdKey(k);
    };
    // The comparisons are strict and each axis is tested alone: with deadZone 0.3, (0.5, -0.8)
    // holds right and down, while (0.3, 0) holds nothing.
    if (d.x < -deadZone) holdAll(left);
    if (d.x > deadZone) holdAll(right);
    if (d.y > deadZone) holdAll(up);
    if (d.y < -deadZone) holdAll(down);
}

Result<StickPatterns> parseStickPatterns(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("patterns") || !doc["patterns"].is_object())
        return fail("patterns: expected an object of named patterns");
    StickPatterns out;
    for (auto it = doc["patterns"].begin(); it != doc["patterns"].end(); ++it) {
        const std::string where = "patterns." + it.key();
        const auto& p = it.value();
        if (!p.is_object() || !p.contains("left") || !p.contains("right")) return fail(where + ": needs \"left\" and \"right\"");
        auto l = StickChords::parse(p["left"]);
        if (!l) return fail(where + ".left." + l.error().text());
        auto r = StickChords::parse(p["right"]);
        if (!r) return fail(where + ".right." + r.error().text());
        // Captions start empty, so a pattern may give one, both or neither.
        StickPattern pattern{std::move(*l), std::move(*r), "", ""};
        if (p.contains("captions")) {
            const auto& c = p["captions"];
            if (!c.is_object()) return fail(where + ".captions: expected {\"left\": text, \"right\": text}");
            for (auto [key, into] : {std::pair{"left", &pattern.leftCaption}, {"right", &pattern.rightCaption}})
                if (c.contains(key)) {
                    if (!c[key].is_string()) return fail(where + ".captions." + key + ": expected text");
                    *into = c[key].get<std::string>();
                }
        }
        out[it.key()] = std::move(pattern);
    }
    return out;
}

Result<StickPatterns> loadStickPatterns(const std::string& path) {
    auto doc = readJsonFile(path, path);
    if (!doc) return doc.error();
    auto p = parseStickPatterns(*doc);
    if (!p) return fail(path + ": " + p.error().text());
    return p;
}

}  // namespace tv
