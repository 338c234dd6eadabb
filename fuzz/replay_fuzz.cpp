// Replay reader: any bytes as a --replay file are frames or one error, never a crash.
// Every frame read is fed through the device as a run would poll it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (tv::Log::setEcho(false), true);
    (void)quiet;
    auto device = tv::ReplayDevice::fromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonl");
    if (!device) return 0;
    while (!(*device)->finished()) {
        tv::InputFrame frame;
        (*device)->poll(frame);
        // What the recorder writes must stay writable for any frame the reader accepts.
        (void)tv::inputFrameToJson(frame, 0).dump();
    }
    return 0;
}
