// Lever patterns (content/input/lever_patterns.json): any bytes are patterns or one error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/StickChords.h"
#include "platform/scene/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = tv::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), "lever_patterns.json");
    if (doc) (void)tv::parseStickPatterns(*doc);
    return 0;
}
