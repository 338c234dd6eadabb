/*
 * Turns input frames into JSON lines and back, so a run's device input can be written to a file
 * and polled again later. InputRecorder serialises one frame per write and remembers its first
 * failure until close reports it. ReplayDevice parses the whole text before it hands out a device,
 * then gives out one stored frame per poll. Both directions meet in inputFrameToJson and
 * inputFrameFromJson, which have to agree on member names and phase words.
 */
#include "platform/input/InputRecording.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedRead.h"
#include "platform/core/Log.h"
#include "platform/scene/JsonReader.h"

namespace tv {

using json = nlohmann::json;

namespace {
// These words are the file format: inputFrameFromJson compares against the same four, so a change
// here must be made there too.
const char* phaseName(PointerPhase p) {
    switch (p) {
        case PointerPhase::Down: return "down";
        case PointerPhase::Move: return "move";
        case PointerPhase::Up: return "up";
        case PointerPhase::Wheel: return "wheel";
    }
    return "down";
}
}  // namespace

json inputFrameToJson(const InputFrame& f, uint64_t index) {
    json j;
    j["frame"] = index;
    j["keys"] = f.keysHeld;
    j["axes"] = json::object();
    for (auto& [k, v] : f.axes) j["axes"][k] = v;
    j["pointers"] = json::array();
    for (auto& p : f.pointers)
        j["pointers"].push_back({{"phase", phaseName(p.phase)}, {"id", p.id}, {"x", p.x}, {"y", p.y}, {"wheel", p.wheel}});
    // An idle pad is left out of the line; the reader takes a missing "pad" as an empty one.
    if (!f.pad.empty()) {
        j["pad"]["buttons"] = f.pad.buttons;
        j["pad"]["axes"] = json::object();
        for (auto& [k, v] : f.pad.axes) j["pad"]["axes"][k] = v;
    }
    return j;
}

// Every member is optional, so {} reads as a frame with nothing held. "frame" is not read back:
// the order of the lines alone decides the order of replay. The first bad value fails the whole
// frame.
Result<InputFrame> inputFrameFromJson(const json& j) {
    InputFrame f;
    if (!j.is_object()) return fail("expected an object");
    if (j.contains("keys")) {
        if (!j["keys"].is_array()) return fail("keys: expected list");
        for (auto& k : j["keys"]) {
            int code = -1;
            // A code that passed here can index Input's key arrays; 511 is accepted and 512
            // refused.
            if (!k.is_number_integer() || !numberAsInt(k, code) || code < 0 || code >= keys::kCount)
                return fail("keys: expected key codes 0.." + std::to_string(keys::kCount - 1));
            f.keysHeld.push_back(code);
        }
    }
    if (j.contains("axes")) {
        if (!j["axes"].is_object()) return fail("axes: expected object");
        for (auto it = j["axes"].begin(); it != j["axes"].end(); ++it) {
            float v = 0;
            if (!it.value().is_number()) return fail("axes." + it.key() + ": expected number");
            if (!numberAsFloat(it.value(), v)) return fail("axes." + it.key() + ": number too large");
            f.axes[it.key()] = v;
        }
    }
    if (j.contains("pointers")) {
        if (!j["pointers"].is_array()) return fail("pointers: expected list");
        for (auto& p : j["pointers"]) {
            if (!p.is_object() || !p.contains("phase") || !p["phase"].is_string()) return fail("pointers: each needs a phase");
            PointerEvent e;
            std::string ph = p["phase"].get<std::string>();
            if (ph == "down") e.phase = PointerPhase::Down;
            else if (ph == "move") e.phase = PointerPhase::Move;
            else if (ph == "up") e.phase = PointerPhase::Up;
            else if (ph == "wheel") e.phase = PointerPhase::Wheel;
            else return fail("pointers: unknown phase '" + ph + "'");
            // Types are checked before the conversions below, so those only see numbers. A member
            // that is absent keeps PointerEvent's default, such as id -1 for the mouse.
            for (const char* k : {"id", "x", "y", "wheel"})
                if (p.contains(k) && !p[k].is_number()) return fail(std::string("pointers.") + k + ": expected number");
            if (p.contains("id") && !numberAsInt(p["id"], e.id)) return fail("pointers.id: number out of 32-bit range");
            for (auto [k, out] : {std::pair<const char*, float*>{"x", &e.x}, {"y", &e.y}, {"wheel", &e.wheel}})
                if (p.contains(k) && !numberAsFloat(p[k], *out)) return fail(std::string("pointers.") + k + ": number too large");
            f.pointers.push_back(e);
        }
    }
    if (j.contains("pad")) {
        const json& pad = j["pad"];
        if (!pad.is_object()) return fail("pad: expected object");
        if (pad.contains("buttons")) {
            if (!pad["buttons"].is_array()) return fail("pad.buttons: expected list");
            for (auto& b : pad["buttons"]) {
                if (!b.is_string()) return fail("pad.buttons: expected button names");
                f.pad.buttons.push_back(b.get<std::string>());
            }
        }
        if (pad.contains("axes")) {
            if (!pad["axes"].is_object()) return fail("pad.axes: expected object");
            for (auto it = pad["axes"].begin(); it != pad["axes"].end(); ++it) {
                if (!it.value().is_number()) return fail("pad.axes." + it.key() + ": expected number");
                f.pad.axes[it.key()] = it.value().get<float>();
            }
        }
    }
    return f;
}

// Mode "w" empties an existing file at once, before any frame is written. The recorder owns the
// handle from here on.
Result<std::unique_ptr<InputRecorder>> InputRecorder::open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return fail("--record: cannot write " + path + ": " + std::strerror(errno));
    return std::unique_ptr<InputRecorder>(new InputRecorder(f, path));
}

// A destructor cannot return the error, so it logs it. If the caller has already closed and
// received the message, close returns success here and nothing is logged twice.
InputRecorder::~InputRecorder() {
    if (auto closed = close(); !closed) Log::error(closed.error().text());
}

// Keeps only the first failure, since later ones usually follow from it. Call it straight after
// the failing call, before anything else can change errno.
void InputRecorder::noteFailure() {
    if (error_.empty()) error_ = "--record: cannot write " + path_ + ": " + std::strerror(errno);
}

void InputRecorder::write(const InputFrame& frame) {
    // After close or a failure this returns before frame_ is advanced, so the index counts only
    // the frames that were attempted.
    if (!file_ || failed()) return;
    std::string line = inputFrameToJson(frame, frame_++).dump() + "\n";
    // Flushed per frame so a full disk shows at once, not at the end of the run.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) noteFailure();
}

Result<void> InputRecorder::close() {
    if (file_) {
        // The flush is checked on its own so its errno is captured before fclose runs. The handle
        // is then cleared even on failure, because a stream must not be used or closed again after
        // fclose.
        if (std::fflush(file_) != 0) noteFailure();
        if (std::fclose(file_) != 0) noteFailure();
        file_ = nullptr;
    }
    if (!failed() || reported_) return {};
    reported_ = true;  // one message, whether the caller or the destructor closes
    return fail(error_);
}

Result<std::unique_ptr<ReplayDevice>> ReplayDevice::open(const std::string& path) {
    auto text = readBoundedFile(path);
    if (!text) return fail("--replay: " + text.error().text());
    return fromText(*text, path);
}

// Builds the device in full or not at all: an error on any line returns before dev is handed out.
// The label only prefixes messages, as in "run.txt:3: ...".
Result<std::unique_ptr<ReplayDevice>> ReplayDevice::fromText(const std::string& text, const std::string& label) {
    auto dev = std::make_unique<ReplayDevice>();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // an editor.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json j;
        JsonFault fault;
        if (!parseJson(line, j, fault)) {
            std::string at = fault.where();
            return fail(label + ":" + std::to_string(number) + ": " +
                        (fault.what.rfind("bad JSON", 0) == 0 ? "not a JSON line" : fault.what + (at.empty() ? "" : " at " + at)));
        }
        auto f = inputFrameFromJson(j);
        if (!f) return fail(label + ":" + std::to_string(number) + ": " + f.error().text());
        dev->frames_.push_back(std::move(*f));
    }
    return dev;
}

// Adds one stored frame to what the caller's frame already holds: keys and pointers are appended
// and axes summed, while the pad is replaced. Each call moves on by one frame, so it should run
// once per game frame.
void ReplayDevice::poll(InputFrame& frame) {
    if (next_ >= frames_.size()) return;  // past the end: nothing held
    const InputFrame& f = frames_[next_++];
    frame.keysHeld.insert(frame.keysHeld.end(), f.keysHeld.begin(), f.keysHeld.end());
    for (auto& [k, v] : f.axes) frame.axes[k] += v;
    frame.pointers.insert(frame.pointers.end(), f.pointers.begin(), f.pointers.end());
    frame.pad = f.pad;
}

}  // namespace tv
