/*
 * Reads a recorded demo from text and writes the same format back. The first line that is not
 * blank is the header with the level and the machine's start; each later one is an input frame
 * with its frame time. load() hands the file's text to parse(), which stops at the first bad line,
 * and seed() puts the start state into a preferences store. headerLine() and frameLine() produce
 * the lines that parse() accepts.
 */
#include "level/LevelDemo.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedRead.h"
#include "platform/input/InputRecording.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/JsonReader.h"

using json = nlohmann::json;

// Level 3 gives "demos/level03.jsonl". Even the longest int makes 28 characters, so the name fits
// the buffer.
std::string LevelDemo::fileFor(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "demos/level%02d.jsonl", level);
    return name;
}

namespace {

// The first line's fields, each checked for its type before it is read.
tv::Result<LevelDemo> parseHeader(const json& j) {
    const std::string expected = "expected the demo's header {\"demo\": {\"level\", \"spawn\", ...}}";
    auto it = j.find("demo");
    if (it == j.end() || !it->is_object()) return tv::fail(expected);
    const json& h = *it;
    LevelDemo d;
    // The integer test comes first, so 3.0 is refused as well as 3.5.
    if (!h.contains("level") || !h["level"].is_number_integer() || !tv::numberAsInt(h["level"], d.level)) return tv::fail(expected);
    if (!h.contains("spawn") || !h["spawn"].is_array() || h["spawn"].size() != 3) return tv::fail(expected);
    for (int i = 0; i < 3; ++i)
        if (!tv::numberAsFloat(h["spawn"][i], d.spawn[i])) return tv::fail("demo.spawn: expected 3 numbers");
    // Set before the optional field is read: a header for level 6 without "unlocked" counts as
    // unlocked up to 6.
    d.unlocked = d.level;
    if (h.contains("unlocked") && (!h["unlocked"].is_number_integer() || !tv::numberAsInt(h["unlocked"], d.unlocked)))
        return tv::fail("demo.unlocked: expected a level number");
    if (h.contains("heading") && !tv::numberAsFloat(h["heading"], d.heading)) return tv::fail("demo.heading: expected a number");
    return d;
}

}  // namespace

tv::Result<LevelDemo> LevelDemo::parse(const std::string& text, const std::string& label) {
    LevelDemo d;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool header = false;
    std::ostringstream frames;
    while (std::getline(lines, line)) {
        ++number;
        // Blank lines are skipped but still counted, so the number in an error matches the line in
        // the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = label + ":" + std::to_string(number) + ": ";
        json j;
        tv::JsonFault fault;
        if (!tv::parseJson(line, j, fault) || !j.is_object()) return tv::fail(where + "not a JSON line");
        if (!header) {
            auto h = parseHeader(j);
            if (!h) return tv::fail(where + h.error().text());
            d.level = h->level;
            d.unlocked = h->unlocked;
            d.spawn = h->spawn;
            d.heading = h->heading;
            header = true;
            continue;
        }
        float dt = 0;
        // Written as a negation so that a NaN would be refused along with zero and negative times.
        if (!j.contains("dt") || !tv::numberAsFloat(j["dt"], dt) || !(dt > 0))
            return tv::fail(where + "dt: expected a frame time above 0");
        // The frame is decoded only to check it; the raw line is what is kept. dts[i] belongs to
        // line i of frames, which holds neither the header nor blank lines.
        if (auto f = tv::inputFrameFromJson(j); !f) return tv::fail(where + f.error().text());
        d.dts.push_back(dt);
        frames << line << "\n";
    }
    if (!header) return tv::fail(label + ": empty demo");
    d.frames = frames.str();
    return d;
}

tv::Result<LevelDemo> LevelDemo::load(const std::string& path) {
    auto text = tv::readBoundedFile(path);
    if (!text) return text.error();
    return parse(*text, path);
}

void LevelDemo::seed(tv::PrefsStore& p) const {
    p.setInt("level", level);
    p.setInt("levelUnlock", unlocked);
    p.setInt("id", 1);
    p.setInt("key", 1);
    p.setFloat("px", spawn.x);
    p.setFloat("py", spawn.y);
    p.setFloat("pz", spawn.z);
    // Only the turn about y comes from the demo; the other two angles are zeroed so that no older
    // tilt stays in the store.
    p.setFloat("rx", 0);
    p.setFloat("ry", heading);
    p.setFloat("rz", 0);
}

std::string LevelDemo::headerLine() const {
    json h = {{"demo", {{"level", level}, {"unlocked", unlocked}, {"spawn", {spawn.x, spawn.y, spawn.z}}, {"heading", heading}}}};
    // dump() without an indent stays on one line, which parse() needs, as it reads line by line.
    return h.dump() + "\n";
}

std::string LevelDemo::frameLine(const tv::InputFrame& frame, uint64_t index, float dt) {
    json j = tv::inputFrameToJson(frame, index);
    // parse() refuses a frame without dt, so it is added to what the input recorder writes.
    j["dt"] = dt;
    for (const char* k : {"keys", "axes", "pointers"})  // an idle frame is one short line
        if (j.contains(k) && j[k].empty()) j.erase(k);
    return j.dump() + "\n";
}
