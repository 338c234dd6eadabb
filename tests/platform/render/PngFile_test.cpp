// Damaged PNG pictures: refused before stb_image decodes them, with one message; a UI picture
// then draws as plain colour with one log line (a mesh texture as magenta, in the renderer).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/render/PngFile.h"
#include "platform/ui/UiTextures.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The undamaged picture, read from disk on first use and shared by the cases. Each case must
// damage a copy, or the next one would start from broken bytes.
const Bytes& star() {
    static const Bytes bytes = [] {
        std::ifstream in(tvtest::repoPath("content/ui/star.png"), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Re-seals the chunk starting at `at` after its data changed, so only the change is wrong.
void reseal(Bytes& f, size_t at) {
    // A chunk is four length bytes with the highest first, four type bytes, the data and four
    // checksum bytes. The header chunk at 8 has 13 data bytes, so its checksum starts at 8 + 8 +
    // 13 = 29.
    uint32_t len = uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
    uint32_t c = 0xFFFFFFFFu;
    // The checksum covers the type and the data but not the length, so the loop starts four bytes
    // into the chunk.
    for (size_t i = at + 4; i < at + 8 + len; ++i) {
        c ^= f[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) f[at + 8 + len + k] = uint8_t(c >> (24 - 8 * k));
}

struct PngCase {
    const char* what;
    // Changes the test's own copy of the picture in place.
    std::function<void(Bytes&)> damage;
    const char* message;
};
struct DamagedPng : ::testing::TestWithParam<PngCase> {};

// The same damaged bytes go through the decoder directly and then through the UI's picture lookup,
// so the log line must carry the decoder's message unchanged.
TEST_P(DamagedPng, IsRefusedWithOneMessageAndDrawsPlain) {
    const PngCase& c = GetParam();
    Bytes bytes = star();
    c.damage(bytes);
    auto img = tv::decodePng(bytes);
    ASSERT_FALSE(img) << c.what;
    EXPECT_EQ(img.error().text(), c.message) << c.what;

    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("tarvolin-png-" + std::to_string(getpid()));
    fs::create_directories(root / "ui");
    std::ofstream(root / "ui/bad.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    tv::Log::setEcho(false);
    // Starts from an empty log so that the count below sees only this case.
    tv::Log::clear();
    tv::UiTextures textures(root.string());
    EXPECT_EQ(textures.picture("ui/bad.png").texture, 0u);
    // The second request is deliberate: it must give texture 0 again without adding a second log
    // line.
    EXPECT_EQ(textures.picture("ui/bad.png").texture, 0u);
    EXPECT_EQ(tv::Log::count("ui picture \"ui/bad.png\": " + std::string(c.message)), 1u);
    fs::remove_all(root);
}

// Cutting 12 bytes removes exactly the end chunk, which has a length, a type and a checksum but no
// data. The sealed cases carry a correct checksum, so it is the header's values that get them
// refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedPng,
    ::testing::Values(
        PngCase{"empty", [](Bytes& f) { f.clear(); }, "not a PNG file"},
        PngCase{"truncated", [](Bytes& f) { f.resize(f.size() / 2); }, "truncated or damaged chunk"},
        PngCase{"end chunk cut off", [](Bytes& f) { f.resize(f.size() - 12); }, "truncated (no end chunk)"},
        PngCase{"bit flipped in the image data", [](Bytes& f) { f[f.size() / 2] ^= 0x10; }, "damaged (a chunk's checksum is wrong)"},
        PngCase{"huge size in a sealed header",
                [](Bytes& f) {
                    // Width starts at byte 16 and height at byte 20, highest byte first.
                    // 0x7F000000 is 2130706432, and the picture's own 256 brings it to the
                    // 2130706688 in the message.
                    f[16] = f[20] = 0x7F;  // width and height near 2^31
                    reseal(f, 8);
                },
                "2130706688x2130706688 pixels is larger than 8192 a side"},
        PngCase{"zero width in a sealed header",
                [](Bytes& f) {
                    std::memset(&f[16], 0, 4);
                    reseal(f, 8);
                },
                "empty image"},
        PngCase{"bad bit depth in a sealed header",
                [](Bytes& f) {
                    // Byte 24 holds the bit depth, right after width and height, and 7 is not a
                    // depth that PNG allows.
                    f[24] = 7;
                    reseal(f, 8);
                },
                "damaged header (colour type and bit depth)"}),
    [](const ::testing::TestParamInfo<PngCase>& info) {
        std::string n;
        // Test names may hold only letters, digits and underscores, so "end chunk cut off" becomes
        // end_chunk_cut_off. The cast matters because isalnum is undefined for negative values.
        for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

TEST(PngFile, TheShippedPicturesDecode) {
    auto img = tv::readPngFile(tvtest::repoPath("content/ui/star.png"));
    ASSERT_TRUE(img) << img.error().text();
    EXPECT_GT(img->width, 0);
    // Pixels are expected as four bytes each. The cast comes first so that the whole product is
    // computed as size_t.
    EXPECT_EQ(img->pixels.size(), size_t(img->width) * img->height * 4);
    for (const auto& e : fs::directory_iterator(tvtest::repoPath("content/textures/signs")))
        EXPECT_TRUE(tv::readPngFile(e.path().string())) << e.path();
}

}  // namespace
