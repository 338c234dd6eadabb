/*
 * Checks the WAV reader against bytes built in memory by the encoder, so no sound files are
 * needed. A ramp of samples is encoded, sometimes damaged at a known offset, and decoded again;
 * the result must be either the same samples or an error with the expected words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/audio/WavFile.h"

namespace {

// Neighbouring samples differ, so lost, shifted or swapped ones show up. The cast wraps past
// 32767: sample 1696 is 32752 and the next is -32747.
tv::PcmData ramp(int channels, int rate, size_t frames) {
    tv::PcmData p;
    p.channels = channels;
    p.sampleRate = rate;
    for (size_t i = 0; i < frames * channels; ++i) p.samples.push_back(static_cast<int16_t>(i * 37 - 30000));
    return p;
}

// Overwrites two bytes in place, low byte first as WAV stores numbers; both must already exist in
// the buffer.
void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

TEST(WavFile, RoundTripsMonoAndStereo) {
    for (int channels : {1, 2}) {
        tv::PcmData in = ramp(channels, 22050, 1000);
        auto out = tv::decodeWav(tv::encodeWav(in));
        ASSERT_TRUE(out) << out.error().text();
        EXPECT_EQ(out->channels, channels);
        EXPECT_EQ(out->sampleRate, 22050);
        EXPECT_EQ(out->samples, in.samples);
        EXPECT_DOUBLE_EQ(out->lengthSeconds(), 1000.0 / 22050);
    }
}

TEST(WavFile, SkipsUnknownChunksAndClampsAnUnpatchedDataSize) {
    std::vector<uint8_t> bytes = tv::encodeWav(ramp(1, 8000, 50));
    // A "LIST" chunk between format and data, as many editors write.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts: 12 bytes of RIFF header and 24 of format chunk.
    // The inserted chunk gives its size as 3 but takes 4 bytes with padding, so a reader that
    // skips only 3 misses the data chunk.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    // A streaming writer that never went back to fill in the data size.
    size_t dataSize = 36 + list.size() + 4;
    // The size becomes 0xFFFFFFFF while only 100 bytes of samples follow, so the reader must stop
    // at the end of the buffer.
    std::memset(&bytes[dataSize], 0xFF, 4);
    auto out = tv::decodeWav(bytes);
    ASSERT_TRUE(out) << out.error().text();
    EXPECT_EQ(out->samples, ramp(1, 8000, 50).samples);
}

// One way to spoil a valid file, and a part of the error it must give.
struct BadWav {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
};

class WavFileDamage : public ::testing::TestWithParam<BadWav> {};

TEST_P(WavFileDamage, GivesOneClearError) {
    std::vector<uint8_t> bytes = tv::encodeWav(ramp(1, 22050, 100));
    GetParam().damage(bytes);
    auto out = tv::decodeWav(bytes);
    ASSERT_FALSE(out) << GetParam().what;
    EXPECT_NE(out.error().text().find(GetParam().message), std::string::npos) << out.error().text();
}

// The offsets are fields of the format chunk: 20 the encoding, 22 the channels, 24 the sample
// rate, 34 the bits per sample. A cut at 30 falls inside that chunk, one at 36 right behind it.
// Clearing two bytes is enough for a zero rate, because 22050 fits in the low half of the
// four-byte field.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFileDamage,
    ::testing::Values(
        BadWav{"empty", [](auto& b) { b.clear(); }, "not a RIFF/WAVE"},
        BadWav{"not riff", [](auto& b) { b[0] = 'X'; }, "not a RIFF/WAVE"},
        BadWav{"cut in the format", [](auto& b) { b.resize(30); }, "damaged format chunk"},
        BadWav{"cut before data", [](auto& b) { b.resize(36); }, "no data chunk"},
        BadWav{"8-bit", [](auto& b) { putU16(b, 34, 8); }, "8-bit"},
        BadWav{"float", [](auto& b) { putU16(b, 20, 3); }, "not PCM"},
        BadWav{"six channels", [](auto& b) { putU16(b, 22, 6); }, "6 channels"},
        BadWav{"zero rate", [](auto& b) { putU16(b, 24, 0); }, "sample rate 0"}));

TEST(WavFile, MissingFileIsAnError) {
    auto out = tv::readWavFile("/nonexistent/tarvolin/none.wav");
    ASSERT_FALSE(out);
    // Compared whole: the text holds the system's reason but not the path.
    EXPECT_EQ(out.error().text(), "cannot open: No such file or directory");
}

}  // namespace
