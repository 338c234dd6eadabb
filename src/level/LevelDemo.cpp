/*
 * Reads and writes a recorded demonstration as JSON lines. load hands a file's text to parse,
 * which checks the header and then each frame, keeping the time steps apart from the frame text:
 * entry i of dts belongs to line i of frames. headerLine and frameLine produce the lines parse
 * reads, and seed writes the starting state into a store before the level is loaded.
 */
#include "level/LevelDemo.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/InputRecording.h"
#include "platform/prefs/PrefsStore.h"

using json = nlohmann::json;

// Level 7 gives "demos/level07.jsonl". The longest int still fits: 11 + 11 + 6 characters and the
// terminator take 29 of the 32 bytes.
std::string LevelDemo::fileFor(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "demos/level%02d.jsonl", level);
    return name;
}

tv::Result<LevelDemo> LevelDemo::parse(const std::string& text, const std::string& label) {
    LevelDemo d;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool header = false;
    std::ostringstream frames;
    while (std::getline(lines, line)) {
        // Blank lines are counted before they are skipped, so the line number in an error matches
        // the file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = label + ":" + std::to_string(number) + ": ";
        // The false turns off exceptions: malformed text comes back as a discarded value and is
        // reported as a failed result.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return tv::fail(where + "not a JSON line");
        if (!header) {
            const json& h = j.value("demo", json());
            if (!h.is_object() || !h.contains("level") || !h["level"].is_number_integer() || !h.contains("spawn") ||
                !h["spawn"].is_array() || h["spawn"].size() != 3)
                return tv::fail(where + "expected the demo's header {\"demo\": {\"level\", \"spawn\", ...}}");
            for (const auto& v : h["spawn"])
                if (!v.is_number()) return tv::fail(where + "demo.spawn: expected 3 numbers");
            d.level = h["level"].get<int>();
            // Only level and spawn are required; without "unlocked" the demo's own level counts as
            // the highest one open.
            d.unlocked = h.value("unlocked", d.level);
            d.spawn = {h["spawn"][0].get<float>(), h["spawn"][1].get<float>(), h["spawn"][2].get<float>()};
            d.heading = h.value("heading", 0.0f);
            header = true;
            continue;
        }
        if (!j.contains("dt") || !j["dt"].is_number() || j["dt"].get<float>() <= 0)
            return tv::fail(where + "dt: expected a frame time above 0");
        // The frame is decoded only to check it; the line's original text is what gets kept for
        // replay.
        if (auto f = tv::inputFrameFromJson(j); !f) return tv::fail(where + f.error().text());
        d.dts.push_back(j["dt"].get<float>());
        frames << line << "\n";
    }
    // A header with no frames after it is accepted; only text without a header counts as empty.
    if (!header) return tv::fail(label + ": empty demo");
    d.frames = frames.str();
    return d;
}

tv::Result<LevelDemo> LevelDemo::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return tv::fail(path + ": cannot open");
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path);
}

// A Preferences record that is already loaded keeps its old values, so it sees these only after
// ReadAfresh, with this store in force.
void LevelDemo::seed(tv::PrefsStore& p) const {
    p.setInt("level", level);
    p.setInt("levelUnlock", unlocked);
    p.setInt("id", 1);
    p.setInt("key", 1);
    p.setFloat("px", spawn.x);
    p.setFloat("py", spawn.y);
    p.setFloat("pz", spawn.z);
    p.setFloat("rx", 0);
    p.setFloat("ry", heading);
    p.setFloat("rz", 0);
}

std::string LevelDemo::headerLine() const {
    json h = {{"demo", {{"level", level}, {"unlocked", unlocked}, {"spawn", {spawn.x, spawn.y, spawn.z}}, {"heading", heading}}}};
    return h.dump() + "\n";
}

std::string LevelDemo::frameLine(const tv::InputFrame& frame, uint64_t index, float dt) {
    json j = tv::inputFrameToJson(frame, index);
    // parse refuses a frame line without a positive dt, so it is added to the recorder's frame
    // here.
    j["dt"] = dt;
    for (const char* k : {"keys", "axes", "pointers"})  // an idle frame is one short line
        if (j.contains(k) && j[k].empty()) j.erase(k);
    return j.dump() + "\n";
}
