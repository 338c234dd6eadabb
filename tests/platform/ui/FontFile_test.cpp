// Damaged font files: each is refused before stb_truetype reads it, with one message, and the
// UI draws its text in the built-in face instead of crashing or going blank.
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
#include "platform/core/Runtime.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Bytes& dejaVu() {
    static const Bytes bytes = readFile(tvtest::repoPath("content/fonts/DejaVuSans.ttf"));
    return bytes;
}

uint32_t tableOffset(const Bytes& f, const char* tag) {
    const int n = f[4] << 8 | f[5];
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = f.data() + 12 + 16 * i;
        if (std::memcmp(e, tag, 4) == 0) return uint32_t(e[8]) << 24 | uint32_t(e[9]) << 16 | uint32_t(e[10]) << 8 | e[11];
    }
    return 0;
}

void put16(Bytes& f, size_t at, uint16_t v) {
    f[at] = uint8_t(v >> 8);
    f[at + 1] = uint8_t(v);
}

struct DamageCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
};
struct DamagedFont : ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFont, IsRefusedWithOneMessageAndTheUiFallsBackToTheBuiltInFace) {
    const DamageCase& c = GetParam();
    Bytes bytes = dejaVu();
    c.damage(bytes);
    auto font = tv::Font::fromBytes(bytes, "DejaVuSans.ttf");
    ASSERT_FALSE(font) << c.what;
    EXPECT_NE(font.error().text().find(c.message), std::string::npos) << c.what << ": " << font.error().text();

    // The UI finds the damaged file in its content folder, logs once and still draws text.
    const fs::path root = fs::temp_directory_path() / ("tarvolin-font-" + std::to_string(getpid()));
    fs::create_directories(root / "fonts");
    std::ofstream(root / "fonts/DejaVuSans.ttf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    tv::Log::setEcho(false);
    tv::Log::clear();
    {
        tv::RuntimeDesc desc;
        desc.headless = true;
        desc.contentDir = root.string();
        desc.dataDir = root.string();
        tv::Runtime rt(desc);
        tv::UiSystem ui(rt);
        tv::Font* face = ui.font(false);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->isBuiltin());
        EXPECT_EQ(ui.font(false), face);
        EXPECT_EQ(tv::Log::count("using the built-in font"), 1u);
        tv::TextLayout out;
        face->layout("Dig 3", {.fontSize = 20, .rectMax = {200, 40}}, out);
        EXPECT_EQ(out.glyphs.size(), 4u) << "every letter but the space is drawn";
    }
    fs::remove_all(root);
}

std::string caseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFont,
    ::testing::Values(
        DamageCase{"empty", [](Bytes& f) { f.clear(); }, "too short for a font"},
        DamageCase{"truncated to half", [](Bytes& f) { f.resize(f.size() / 2); }, "runs past the end of the file"},
        DamageCase{"truncated in the directory", [](Bytes& f) { f.resize(40); }, "truncated table directory"},
        DamageCase{"not TrueType", [](Bytes& f) { std::memcpy(f.data(), "OTTO", 4); }, "not a TrueType font"},
        DamageCase{"no units per em", [](Bytes& f) { put16(f, tableOffset(f, "head") + 18, 0); }, "units per em"},
        DamageCase{"no metrics", [](Bytes& f) { put16(f, tableOffset(f, "hhea") + 34, 0); }, "metrics count"},
        DamageCase{"no glyphs", [](Bytes& f) { put16(f, tableOffset(f, "maxp") + 4, 0); }, "no glyphs"},
        DamageCase{"no character map", [](Bytes& f) { put16(f, tableOffset(f, "cmap") + 2, 0); }, "no Unicode character map"},
        DamageCase{"glyph outside its table",
                   [](Bytes& f) {
                       const size_t at = tableOffset(f, "loca") + 4;  // long entries: the end of glyph 0
                       f[at] = f[at + 1] = 0x7F;
                   },
                   "glyph 0: outside the 'glyf' table"},
        DamageCase{"glyph box turned round (found by fuzzing)",
                   [](Bytes& f) { f = readFile(tvtest::repoPath("tests/fuzz_regressions/font/turned-round-glyph-box.ttf")); },
                   "damaged bounding box"},
        DamageCase{"contour of one point off the curve (found by fuzzing)",
                   [](Bytes& f) { f = readFile(tvtest::repoPath("tests/fuzz_regressions/font/one-point-off-curve-contour.ttf")); },
                   "damaged contour (one point, off the curve)"}),
    caseName);

TEST(FontFile, TheShippedFacesAndTheFuzzSeedPassTheCheck) {
    for (const char* file : {"content/fonts/DejaVuSans.ttf", "content/fonts/DejaVuSans-Bold.ttf", "fuzz/corpus/font/ascii.ttf"}) {
        auto font = tv::Font::fromBytes(readFile(tvtest::repoPath(file)), file);
        ASSERT_TRUE(font) << font.error().text();
        EXPECT_FALSE((*font)->isBuiltin());
        EXPECT_GT((*font)->lineWidth("Level", 10), 20.0f) << file;
    }
}

TEST(FontFile, AFaceMissingGlyphsInSeveralRangesBakesEveryGlyphInsideItsAtlas) {
    // Found by fuzzing: packed in one call, a later range's missing glyph was copied from past
    // the end of the glyph table.
    auto font = tv::Font::fromBytes(readFile(tvtest::repoPath("tests/fuzz_regressions/font/missing-glyph-across-ranges.ttf")), "f.ttf");
    ASSERT_TRUE(font) << font.error().text();
    for (float px : {16.0f, 64.0f}) {
        const tv::FontAtlas& atlas = (*font)->atlasFor(px);
        ASSERT_FALSE(atlas.glyphs.empty());
        for (const tv::BakedGlyph& g : atlas.glyphs) {
            EXPECT_LE(g.x0, g.x1);
            EXPECT_LE(g.x1, atlas.width);
            EXPECT_LE(g.y1, atlas.height);
        }
        EXPECT_EQ(atlas.find(0x2605)->x1 - atlas.find(0x2605)->x0, atlas.find(0x2190)->x1 - atlas.find(0x2190)->x0)
            << "both missing: both draw the same missing-glyph box";
    }
}

}  // namespace
