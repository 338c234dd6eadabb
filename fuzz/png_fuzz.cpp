// PNG pictures from arbitrary bytes. stb_image is compiled into this target so the sanitizers
// see its reads; whatever passes our structure check must decode or fail cleanly.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto img = tv::decodePng(std::vector<uint8_t>(data, data + size));
    if (img && img->pixels.size() != static_cast<size_t>(img->width) * img->height * 4) __builtin_trap();
    return 0;
}
