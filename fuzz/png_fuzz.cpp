// PNG pictures from arbitrary bytes. stb_image is compiled into this target so the sanitizers
// see its reads; whatever passes our structure check must decode or fail cleanly. Each input
// is tried as it is and with every whole chunk's CRC made right, so the mutations reach the
// decoder behind the checksum test instead of stopping at it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/PngFile.h"

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void sealChunks(std::vector<uint8_t>& f) {
    size_t pos = 8;
    while (pos + 12 <= f.size()) {
        const uint32_t len = uint32_t(f[pos]) << 24 | uint32_t(f[pos + 1]) << 16 | uint32_t(f[pos + 2]) << 8 | f[pos + 3];
        if (len > f.size() - pos - 12) return;
        const uint32_t c = crc32(&f[pos + 4], 4 + size_t(len));
        for (int k = 0; k < 4; ++k) f[pos + 8 + len + k] = uint8_t(c >> (24 - 8 * k));
        pos += 12 + size_t(len);
    }
}

void decode(const std::vector<uint8_t>& bytes) {
    auto img = tv::decodePng(bytes);
    if (img && img->pixels.size() != static_cast<size_t>(img->width) * img->height * 4) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    decode(bytes);
    sealChunks(bytes);
    decode(bytes);
    return 0;
}
