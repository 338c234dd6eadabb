// input/InputRecording.h — record and replay of the device input, one JSON line per frame:
// {"frame": N, "keys": [...], "axes": {...}, "pointers": [{"phase","id","x","y","wheel"}]},
// plus "pad": {"buttons": [...], "axes": {...}} in frames where a game controller is held.
// With a fixed frame time a replay reproduces a run exactly. A damaged file is refused with
// one message naming its line; nothing is replayed from it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"
#include "platform/input/Input.h"

namespace tv {

nlohmann::json inputFrameToJson(const InputFrame& frame, uint64_t index);
Result<InputFrame> inputFrameFromJson(const nlohmann::json& j);

// Writes are checked: after the first failed one (a full disk) nothing more is written and
// failed() says so; close() reports it, or a failure of the last flush, as one message.
class InputRecorder {
public:
    static Result<std::unique_ptr<InputRecorder>> open(const std::string& path);
    ~InputRecorder();
    void write(const InputFrame& frame);
    bool failed() const { return !error_.empty(); }
    Result<void> close();

private:
    InputRecorder(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    void noteFailure();
    std::FILE* file_;
    std::string path_;
    std::string error_;
    bool reported_ = false;
    uint64_t frame_ = 0;
};

class ReplayDevice : public InputDevice {
public:
    // Reads at most kMaxReadBytes; a folder, an unreadable or a larger file is refused.
    static Result<std::unique_ptr<ReplayDevice>> open(const std::string& path);
    static Result<std::unique_ptr<ReplayDevice>> fromText(const std::string& text, const std::string& label);
    void poll(InputFrame& frame) override;
    size_t frameCount() const { return frames_.size(); }
    bool finished() const { return next_ >= frames_.size(); }

private:
    std::vector<InputFrame> frames_;
    size_t next_ = 0;
};

}  // namespace tv
