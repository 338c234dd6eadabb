// Pictures are held to the texture budget: one too large a side, or one that would take the
// run past its budget, is halved until it fits, with one line; everything we ship fits whole.
#include "platform/render/TextureBudget.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/ui/UiTextures.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace {

tv::RgbaImage solid(int w, int h, uint8_t v = 200) {
    tv::RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<size_t>(w) * h * 4, v);
    return img;
}

struct FitCase {
    const char* name;
    int width, height;
    size_t budget, usedBefore;  // bytes
    int fitWidth, fitHeight;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
struct TextureFit : ::testing::TestWithParam<FitCase> {};

TEST_P(TextureFit, HalvesUntilItFitsAndSaysSoOnce) {
    const FitCase& c = GetParam();
    tv::Log::setEcho(false);
    tv::Log::clear();
    // What the run loaded before has taken usedBefore of the budget.
    tv::TextureBudget budget(c.budget - c.usedBefore);
    tv::RgbaImage img = solid(c.width, c.height);
    budget.fit(img, "textures/big.png");
    EXPECT_EQ(img.width, c.fitWidth);
    EXPECT_EQ(img.height, c.fitHeight);
    EXPECT_EQ(img.pixels.size(), static_cast<size_t>(c.fitWidth) * c.fitHeight * 4);
    const bool shrunk = c.fitWidth != c.width || c.fitHeight != c.height;
    EXPECT_EQ(tv::Log::count("render: picture 'textures/big.png' is " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                             ", above the texture budget; drawn at " + std::to_string(c.fitWidth) + "x" + std::to_string(c.fitHeight)),
              shrunk ? 1u : 0u);
    EXPECT_EQ(budget.used(), tv::TextureBudget::costOf(c.fitWidth, c.fitHeight));
}

constexpr size_t kMB = 1u << 20;
INSTANTIATE_TEST_SUITE_P(
    Sizes, TextureFit,
    ::testing::Values(FitCase{"shippedSize", 960, 540, 128 * kMB, 0, 960, 540},
                      FitCase{"atTheSideCap", 2048, 1024, 128 * kMB, 0, 2048, 1024},
                      FitCase{"wideOverTheCap", 8192, 64, 128 * kMB, 0, 2048, 16},
                      FitCase{"tallOddOverTheCap", 33, 4097, 128 * kMB, 0, 9, 1025},
                      FitCase{"budgetNearlySpent", 1024, 1024, 128 * kMB, 127 * kMB, 256, 256},
                      FitCase{"budgetSpent", 1024, 1024, 2 * kMB, 2 * kMB, 16, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureBudget, HalvingAveragesEachTwoByTwo) {
    tv::RgbaImage img = solid(3, 2, 0);
    img.pixels[0] = 100;                 // (0,0) red
    img.pixels[4] = 200;                 // (1,0) red
    img.pixels[(3 + 0) * 4] = 40;        // (0,1) red
    img.pixels[(2 + 0) * 4 + 1] = 255;   // (2,0) green: the odd column stands alone
    tv::RgbaImage half = tv::TextureBudget::halve(img);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixels[0], (100 + 200 + 40 + 0 + 2) / 4);
    EXPECT_EQ(half.pixels[4 + 1], (255 + 255 + 0 + 0 + 2) / 4);
}

// Through the UI's own reader: an oversized picture keeps its layout size, and its texture
// is the budget's.
TEST(TextureBudget, AnOversizedUiPictureIsDrawnSmallerAtItsOwnSize) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    tvtest::TempDir dir{"texbudget"};
    std::filesystem::create_directories(dir.path + "/ui");
    tv::RgbaImage big = solid(4100, 8);
    ASSERT_TRUE(stbi_write_png((dir.path + "/ui/banner.png").c_str(), big.width, big.height, 4, big.pixels.data(), big.width * 4));
    tv::UiTextures textures(dir.path);
    const tv::UiPicture& p = textures.picture("ui/banner.png");
    EXPECT_NE(p.texture, 0u);
    EXPECT_EQ(p.size, glm::ivec2(4100, 8));
    EXPECT_EQ(textures.budget().used(), tv::TextureBudget::costOf(1025, 2));
    EXPECT_EQ(tv::Log::count("render: picture 'ui/banner.png' is 4100x8, above the texture budget; drawn at 1025x2"), 1u);
}

// Every picture we ship loads whole, far inside the budget.
TEST(TextureBudget, EveryShippedPictureFitsWhole) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    tv::UiTextures textures(tvtest::repoPath("content"));
    size_t count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tvtest::repoPath("content")))
        if (e.path().extension() == ".png") {
            (void)textures.picture(std::filesystem::relative(e.path(), tvtest::repoPath("content")).string());
            ++count;
        }
    EXPECT_GT(count, 50u);
    EXPECT_FALSE(tv::Log::contains("above the texture budget"));
    EXPECT_LT(textures.budget().used(), textures.budget().limit() / 2);
}

}  // namespace
