/*
 * Walks a PNG chunk by chunk, starting at the signature, and gives the bytes to stb_image only
 * when the walk reaches IEND without a complaint. Reading a file bounds its size first, then
 * decodes, and decoding runs the check itself, so both routes pass it. The check reports by
 * string: an empty one means well formed, and the first fault found ends the walk.
 */
#include "platform/render/PngFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "platform/core/BoundedRead.h"

namespace tv {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxPngFileBytes = 64u << 20;

// PNG numbers are big-endian: 00 00 01 00 reads as 256. The casts come before the shifts because a
// byte of 0x80 or more moved up 24 places would not fit a signed int.
uint32_t readBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

const std::array<uint32_t, 256>& crcTable() {
    // Built on the first call and kept: entry n is the CRC remainder of the single byte n, worked
    // out lowest bit first.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    const auto& t = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool validDepth(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
        case 2: case 4: case 6: return depth == 8 || depth == 16;                            // RGB, grey+alpha, RGBA
        default: return false;
    }
}

}  // namespace

std::string checkPng(const uint8_t* bytes, size_t size) {
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return "not a PNG file";
    size_t pos = 8;
    bool first = true, haveData = false, havePalette = false;
    uint8_t colourType = 0;
    while (true) {
        // A chunk takes 12 bytes besides its data: length, name and checksum, 4 each. pos never
        // passes size, so the subtraction cannot wrap.
        if (size - pos < 12) return "truncated (no end chunk)";
        const uint8_t* chunk = bytes + pos;
        uint32_t length = readBe32(chunk);
        // Compared by subtracting, so a huge length cannot overflow a sum. In a 100-byte file at
        // pos 33, 55 data bytes still fit and 56 are refused. This must precede the checksum,
        // which reads the data and the 4 bytes after it.
        if (length > 0x7FFFFFFFu || length > size - pos - 12) return "truncated or damaged chunk";
        const uint8_t* type = chunk + 4;
        const uint8_t* data = chunk + 8;
        // The checksum covers name and data but not the length, hence the 4 added.
        if (crc32(type, 4 + static_cast<size_t>(length)) != readBe32(data + length)) return "damaged (a chunk's checksum is wrong)";
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return "damaged chunk name";
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // One test for two faults: the first chunk must be IHDR and no later one may be.
        if (first != isHeader) return first ? "damaged (the header is not first)" : "damaged (a second header)";
        if (isHeader) {
            if (length != 13) return "damaged header";
            uint32_t w = readBe32(data), h = readBe32(data + 4);
            if (w == 0 || h == 0) return "empty image";
            if (w > kMaxPngSide || h > kMaxPngSide)
                return std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " + std::to_string(kMaxPngSide) + " a side";
            colourType = data[9];
            if (!validDepth(colourType, data[8])) return "damaged header (colour type and bit depth)";
            if (data[10] != 0 || data[11] != 0 || data[12] > 1) return "damaged header (compression, filter or interlace)";
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // Three bytes a colour and at most 256 colours, so 768 bytes.
            if (length == 0 || length % 3 != 0 || length > 768) return "damaged palette";
            havePalette = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            haveData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // The walk ends here, so bytes after IEND are not looked at.
            if (!haveData) return "no image data";
            if (colourType == 3 && !havePalette) return "palette image without a palette";
            return "";
        } else if (!(type[0] & 0x20)) {
            return "unknown critical chunk";  // an ancillary chunk (lower-case first letter) may be skipped
        }
        first = false;
        pos += 12 + static_cast<size_t>(length);
    }
}

Result<RgbaImage> decodePng(const std::vector<uint8_t>& bytes) {
    std::string bad = checkPng(bytes.data(), bytes.size());
    if (!bad.empty()) return fail(bad);
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and is
    // not used.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return fail("damaged image data");
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return img;
}

Result<RgbaImage> readPngFile(const std::string& path) {
    auto bytes = readBoundedFile(path, kMaxPngFileBytes);
    if (!bytes) return fail(withoutPath(bytes.error().text(), path));
    return decodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

}  // namespace tv
