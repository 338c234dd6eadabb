// Config reader: any bytes as --config are a config or one error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/services/ServiceConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = tv::parseServiceConfigText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!config && config.error().text().rfind("fuzz.json: ", 0) != 0) std::abort();  // every error names its file
    return 0;
}
