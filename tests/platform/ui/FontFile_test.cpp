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

// Reads the whole file in binary mode, so no byte is altered by line-ending translation. A path
// that can't be opened gives an empty vector rather than an error.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped face is read from disk on the first call and kept for the rest of the process.
// Callers get a const reference, so a test that wants to damage the font must copy it first.
const Bytes& dejaVu() {
    static const Bytes bytes = readFile(tvtest::repoPath("content/fonts/DejaVuSans.ttf"));
    return bytes;
}

// Looks a table up in the TrueType directory: a big-endian table count at bytes 4 and 5, then
// 16-byte records from byte 12, each holding its tag first and the table's file offset in bytes 8
// to 11. Returns 0 when no record has the tag. Nothing is bounds-checked, so the directory must be
// whole: call this before damaging it.
uint32_t tableOffset(const Bytes& f, const char* tag) {
    const int n = f[4] << 8 | f[5];
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = f.data() + 12 + 16 * i;
        if (std::memcmp(e, tag, 4) == 0) return uint32_t(e[8]) << 24 | uint32_t(e[9]) << 16 | uint32_t(e[10]) << 8 | e[11];
    }
    return 0;
}

// Font files are big-endian, so the high byte goes first: 3000 is 0x0BB8 and is stored as 0x0B,
// 0xB8. The caller must make sure that at + 1 is still inside the buffer.
void put16(Bytes& f, size_t at, uint16_t v) {
    f[at] = uint8_t(v >> 8);
    f[at + 1] = uint8_t(v);
}

// The text in what serves both as the failure label and, through caseName, as the test's name. The
// damage function edits a private copy of the good font in place, and message is a part of the
// expected error text, not the whole of it.
struct DamageCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
};
struct DamagedFont : ::testing::TestWithParam<DamageCase> {};

// The same damaged bytes are tried by two routes: handed straight to Font::fromBytes for the error
// text, then written into a content folder where UiSystem has to find them and fall back.
TEST_P(DamagedFont, IsRefusedWithOneMessageAndTheUiFallsBackToTheBuiltInFace) {
    const DamageCase& c = GetParam();
    Bytes bytes = dejaVu();
    c.damage(bytes);
    auto font = tv::Font::fromBytes(bytes, "DejaVuSans.ttf");
    // Has to be an assertion that stops the test, because the next line reads error(), which has a
    // meaning just when loading failed.
    ASSERT_FALSE(font) << c.what;
    EXPECT_NE(font.error().text().find(c.message), std::string::npos) << c.what << ": " << font.error().text();

    // The UI finds the damaged file in its content folder, logs once and still draws text.
    const fs::path root = fs::temp_directory_path() / ("tarvolin-font-" + std::to_string(getpid()));
    // The process id in the folder name keeps test processes running side by side from overwriting
    // each other's damaged font.
    fs::create_directories(root / "fonts");
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before UiSystem looks for it.
    std::ofstream(root / "fonts/DejaVuSans.ttf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    tv::Log::setEcho(false);
    // The log is shared by the whole process. Without clearing it, fallback messages from earlier
    // cases would be counted in the check for exactly one below.
    tv::Log::clear();
    {
        // The inner block makes the UI and then the runtime go away before the folder they were
        // pointed at is removed.
        tv::RuntimeDesc desc;
        desc.headless = true;
        desc.contentDir = root.string();
        desc.dataDir = root.string();
        tv::Runtime rt(desc);
        tv::UiSystem ui(rt);
        tv::Font* face = ui.font(false);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->isBuiltin());
        // Asking again must give the same face. With the count of one on the next line, this shows
        // that the fallback is kept and the damaged file is not reported a second time.
        EXPECT_EQ(ui.font(false), face);
        EXPECT_EQ(tv::Log::count("using the built-in font"), 1u);
        tv::TextLayout out;
        face->layout("Dig 3", {.fontSize = 20, .rectMax = {200, 40}}, out);
        // "Dig 3" has five characters; D, i, g and 3 each give a glyph and the space gives none,
        // hence 4.
        EXPECT_EQ(out.glyphs.size(), 4u) << "every letter but the space is drawn";
    }
    fs::remove_all(root);
}

// GoogleTest accepts just letters, digits and underscores in a parameter name, so "truncated to
// half" becomes "truncated_to_half". Two cases must not become equal after this replacement. The
// cast is needed because isalnum is undefined for negative char values.
std::string caseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// The numbers added to a table's offset are field positions in the TrueType layout: units per em
// at 18 in head, the metrics count at 34 in hhea, the glyph count at 4 in maxp and the subtable
// count at 2 in cmap. Cutting the file to 40 bytes leaves the 12-byte header, one whole 16-byte
// record and 12 bytes of the next, so the directory itself is cut short.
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
                       // Overwrites the two high bytes of the 32-bit entry, so glyph 0 now ends at
                       // 0x7F7F0000 or later, over two billion bytes into the table.
                       f[at] = f[at + 1] = 0x7F;
                   },
                   "glyph 0: outside the 'glyf' table"},
        DamageCase{"glyph box turned round",
                   [](Bytes& f) {
                       // Glyph 36 is 'A' in DejaVu Sans (long glyph locations): xMin past xMax.
                       const uint32_t loca = tableOffset(f, "loca"), at = loca + 4 * 36;
                       // The loca entry is relative to the start of glyf, so the two are added to
                       // get the glyph's place in the file. Entry 36 lies 4 * 36 = 144 bytes into
                       // loca.
                       const uint32_t glyph = tableOffset(f, "glyf") + (uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3]);
                       // A glyph starts with its 2-byte contour count, so xMin is at offset 2.
                       put16(f, glyph + 2, 3000);
                   },
                   "glyph 36: damaged bounding box"},
        DamageCase{"crash inputs found by fuzzing",
                   [](Bytes& f) {
                       // This case does checks of its own inside the damage function: each saved
                       // input must be refused, whatever the message.
                       for (const char* name : {"turned-round-glyph-box.ttf", "missing-glyph-across-ranges.ttf", "one-point-off-curve-contour.ttf", "point-outside-glyph-box.ttf"}) {
                           auto r = tv::Font::fromBytes(readFile(tvtest::repoPath(std::string("tests/fuzz_regressions/font/") + name)), name);
                           EXPECT_FALSE(r) << name;
                       }
                       // Replaces the copy of DejaVu Sans altogether, so the test body then checks
                       // this input's message and the UI fallback with it.
                       f = readFile(tvtest::repoPath("tests/fuzz_regressions/font/one-point-off-curve-contour.ttf"));
                   },
                   "a point outside the bounding box"}),
    caseName);

// The counterpart of the damage cases: a check that became too strict would refuse a good face
// here. The width must exceed 20 at size 10, which for the five letters of "Level" means more than
// 4 per letter on average.
TEST(FontFile, TheShippedFacesAndTheFuzzSeedPassTheCheck) {
    for (const char* file : {"content/fonts/DejaVuSans.ttf", "content/fonts/DejaVuSans-Bold.ttf", "fuzz/corpus/font/ascii.ttf"}) {
        auto font = tv::Font::fromBytes(readFile(tvtest::repoPath(file)), file);
        ASSERT_TRUE(font) << font.error().text();
        EXPECT_FALSE((*font)->isBuiltin());
        EXPECT_GT((*font)->lineWidth("Level", 10), 20.0f) << file;
    }
}

TEST(FontFile, MissingGlyphsInSeveralRangesEachDrawTheMissingGlyphBox) {
    // Found by fuzzing: packed in one call, a later range's missing glyph was copied by the
    // index the first missing glyph had in an earlier range, past the end of the glyph table.
    // The seed face covers ASCII only; unmap '~' so the first missing glyph is late in range 0.
    Bytes f = readFile(tvtest::repoPath("fuzz/corpus/font/ascii.ttf"));
    // Skips the 4-byte cmap header and one 8-byte encoding record, which takes the subtable to
    // follow directly after a single record.
    const uint32_t sub = tableOffset(f, "cmap") + 12;
    // In a format 4 subtable, bytes 6 and 7 hold twice the segment count, hence the halving.
    const int segs = (f[sub + 6] << 8 | f[sub + 7]) / 2;
    // The delta array starts after the 14-byte header, the end codes, 2 bytes of padding and the
    // start codes: 16 + 4 * segs. The index takes one segment per character from the space on, so
    // '~' (126) is entry 94. The stored value is 65410, and 126 + 65410 = 65536, which wraps to 0
    // in 16 bits.
    put16(f, sub + 16 + 4 * segs + 2 * ('~' - 32), uint16_t(-'~'));  // '~' + delta = glyph 0
    auto font = tv::Font::fromBytes(f, "ascii.ttf");
    ASSERT_TRUE(font) << font.error().text();
    for (float px : {16.0f, 64.0f}) {
        const tv::FontAtlas& atlas = (*font)->atlasFor(px);
        const tv::BakedGlyph* tilde = atlas.find('~');
        ASSERT_NE(tilde, nullptr);
        EXPECT_GT(tilde->x1, tilde->x0) << "drawn as the missing-glyph box";
        // Characters outside ASCII, far apart in Unicode, none of which the seed face has. Each
        // must come out with a box the same size as the one for '~'.
        for (uint32_t cp : {0xE9u, 0x2014u, 0x20ACu, 0x2192u, 0x2605u}) {
            const tv::BakedGlyph* g = atlas.find(cp);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->x1 - g->x0, tilde->x1 - tilde->x0) << std::hex << cp;
            EXPECT_EQ(g->y1 - g->y0, tilde->y1 - tilde->y0) << std::hex << cp;
            // A glyph entry copied from the wrong place could hold any coordinates, so the box
            // must also end within the atlas.
            EXPECT_LE(g->x1, atlas.width);
            EXPECT_LE(g->y1, atlas.height);
        }
    }
}

// The faces bake accents, dashes and arrows: a designer's "é", "—" or "→" in a prompt (two and
// three bytes) and anything beyond (four) reach them as one character; broken bytes as the box.
TEST(FontFile, TextDecodesCharactersOfEveryLengthAndBrokenBytesOnce) {
    struct Case {
        const char* text;
        std::vector<uint32_t> chars;
    };
    for (const Case& c : {Case{"A\xC3\xA9\xE2\x80\x94\xE2\x86\x92\xF0\x9F\x98\x80", {0x41, 0xE9, 0x2014, 0x2192, 0x1F600}},
                          Case{"\xC3(", {0xFFFD, '('}}, Case{"a\xE2\x82", {'a', 0xFFFD, 0xFFFD}}}) {
        std::vector<uint32_t> out;
        tv::decodeUtf8(c.text, out);
        EXPECT_EQ(out, c.chars) << c.text;
    }
}

}  // namespace
