// render/PngFile.h — reads PNG pictures for textures and the UI. The file's structure is
// checked before stb_image sees it: signature, a sound IHDR, every chunk inside the file with
// a matching CRC, image data present, IEND last, and a size we are willing to allocate. A
// damaged or truncated file is one error message, never a read past the end. Decodes to
// RGBA8, top row first; no APNG frames, no colour management.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace tv {

// Larger than any texture we ship (the biggest is 1024); keeps a hostile header from
// asking for gigabytes.
constexpr int kMaxPngSide = 8192;

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4, top row first
};

// "" when the bytes are a well-formed PNG, else what is wrong.
std::string checkPng(const uint8_t* bytes, size_t size);
Result<RgbaImage> decodePng(const std::vector<uint8_t>& bytes);
Result<RgbaImage> readPngFile(const std::string& path);

}  // namespace tv
