// "Watch how" demo files (content/demos/levelNN.jsonl): any bytes are a demo or one error
// naming the file; a demo read as good replays through the replay device without a throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/LevelDemo.h"
#include "platform/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto demo = LevelDemo::parse(std::string(reinterpret_cast<const char*>(data), size), "demo.jsonl");
    if (!demo) {
        if (demo.error().text().rfind("demo.jsonl", 0) != 0) std::abort();  // every error names its file
        return 0;
    }
    (void)tv::ReplayDevice::fromText(demo->frames, "demo.jsonl");
    return 0;
}
