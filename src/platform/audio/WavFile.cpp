/*
 * Converts between RIFF/WAVE bytes and interleaved 16-bit samples, in memory and on disk. Reading
 * goes from the bounded file reader to decodeWav, which first walks the chunks to collect the
 * format and the data range, and checks them only after the walk, so the two chunks may come in
 * either order. Writing builds the whole image in encodeWav before the file is opened. Failures
 * come back as a Result, and nothing is kept between calls.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/BoundedRead.h"

namespace tv {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: a plain p[3] << 24 would be done in signed int, where a
// top byte of 0x80 or more does not fit.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

Result<PcmData> decodeWav(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    // Chunks are word-aligned; a size that runs past the end is clamped for "data" (writers
    // that never patched the size) and an error for anything else.
    size_t pos = 12;
    // Needing 8 bytes for a chunk header also keeps `avail` below from wrapping under zero.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = readU32(chunk + 4);
        size_t avail = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at body offset 16, so a shorter chunk cannot hold them.
            if (size < 16 || size > avail) return fail("damaged format chunk");
            uint16_t format = readU16(chunk + 8);
            channels = readU16(chunk + 10);
            rate = readU32(chunk + 12);
            bits = readU16(chunk + 22);
            // The extensible form keeps the real format code in the first two bytes of the GUID at
            // body offset 24; size >= 40 ensures the whole GUID is present.
            if (format == kFormatExtensible && size >= 40) format = readU16(chunk + 8 + 24);  // sub-format GUID
            if (format != kFormatPcm) return fail("not PCM (format " + std::to_string(format) + ")");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size > avail ? avail : size;
        }
        if (size > avail) break;
        // An odd-sized chunk has one pad byte: size 5 moves pos by 8 + 5 + 1 = 14. Without it
        // every later tag would be read one byte off.
        pos += 8 + size + (size & 1);
    }

    if (!haveFormat) return fail("no format chunk");
    if (bits != 16) return fail(std::to_string(bits) + "-bit samples (only 16-bit PCM is read)");
    if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (only mono or stereo)");
    if (rate < 1000 || rate > 192000) return fail("sample rate " + std::to_string(rate) + " Hz");
    // A data chunk of size 0 still sets the pointer, so it passes and gives zero samples.
    if (!data) return fail("no data chunk");

    PcmData pcm;
    pcm.sampleRate = static_cast<int>(rate);
    pcm.channels = channels;
    size_t frameBytes = 2u * channels;
    // Rounds down to whole frames: 10 data bytes in stereo give 10 / 4 = 2 frames, so 4 samples,
    // and the last 2 bytes are dropped.
    size_t count = (dataSize / frameBytes) * channels;
    pcm.samples.resize(count);
    for (size_t i = 0; i < count; ++i) pcm.samples[i] = static_cast<int16_t>(readU16(data + 2 * i));
    return pcm;
}

std::vector<uint8_t> encodeWav(const PcmData& pcm) {
    uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    uint16_t channels = static_cast<uint16_t>(pcm.channels);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. Three mono
    // samples give 6 data bytes, a RIFF size of 42 and a 50-byte file.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, kFormatPcm);
    putU16(out, channels);
    putU32(out, static_cast<uint32_t>(pcm.sampleRate));
    putU32(out, static_cast<uint32_t>(pcm.sampleRate) * channels * 2);  // byte rate
    putU16(out, static_cast<uint16_t>(channels * 2));                   // block align
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (int16_t s : pcm.samples) putU16(out, static_cast<uint16_t>(s));
    return out;
}

Result<PcmData> readWavFile(const std::string& path) {
    auto text = readBoundedFile(path, kMaxWavFileBytes);
    if (!text) return fail(withoutPath(text.error().text(), path));
    return decodeWav(std::vector<uint8_t>(text->begin(), text->end()));
}

Result<void> writeWavFile(const std::string& path, const PcmData& pcm) {
    std::vector<uint8_t> bytes = encodeWav(pcm);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot open " + path + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the check after it also catches a write that fails
    // only then.
    out.close();
    if (!out) return fail("write failed: " + path);
    return {};
}

}  // namespace tv
