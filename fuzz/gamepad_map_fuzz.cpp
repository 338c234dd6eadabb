// Gamepad map (content/input/gamepad.json): any bytes are a map or one error, never a throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/GamepadControls.h"
#include "platform/scene/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = tv::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), "gamepad.json");
    if (doc) (void)tv::GamepadMap::parse(*doc);
    return 0;
}
