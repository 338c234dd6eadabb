// Every input kept under tests/fuzz_regressions/ once crashed or aborted the game (found by the
// fuzz targets, or reported against the scene loader); replayed here through the game's own
// readers, each must now be refused with a message that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/WavFile.h"
#include "platform/render/PngFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Font.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs(const char* target) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(tvtest::repoPath(std::string("tests/fuzz_regressions/") + target)))
        if (e.is_regular_file()) out.push_back(e.path());
    return out;
}

std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzRegressions, EveryKeptInputIsRefusedWithAMessage) {
    tvtest::HeadlessScene s;
    size_t replayed = 0;
    for (const auto& p : inputs("scene")) {
        auto r = s.rt().scenes().loadSceneNow(p.string());
        ASSERT_FALSE(r) << p;
        EXPECT_EQ(r.error().text().rfind(p.filename().string() + ": ", 0), 0u) << r.error().text();
        ++replayed;
    }
    for (const auto& p : inputs("font")) {
        auto r = tv::Font::fromBytes(bytesOf(p), p.filename().string());
        ASSERT_FALSE(r) << p;
        EXPECT_EQ(r.error().text().rfind("font " + p.filename().string() + ": ", 0), 0u) << r.error().text();
        ++replayed;
    }
    for (const auto& p : inputs("png")) {
        EXPECT_FALSE(tv::decodePng(bytesOf(p))) << p;
        ++replayed;
    }
    for (const auto& p : inputs("wav")) {
        EXPECT_FALSE(tv::decodeWav(bytesOf(p))) << p;
        ++replayed;
    }
    EXPECT_GT(replayed, 0u) << "the regression folders were found";
}

}  // namespace
