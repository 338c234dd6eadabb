// The window's size and fullscreen: fitted to the display it opens on, and switched to the
// desktop's own mode and back, under a private Xvfb.
#include <gtest/gtest.h>

#include "support/XvfbDisplay.h"
#include "platform/render/Window.h"

namespace {

struct FitCase {
    glm::ivec2 usable;
    glm::ivec2 window;
};

class FitWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWindow, TakesTheLargestLandscapeSizeWithAMargin) {
    const auto [usable, window] = GetParam();
    EXPECT_EQ(tv::fitWindowToDisplay(usable), window) << usable.x << "x" << usable.y;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FitWindow,
    ::testing::Values(FitCase{{1280, 720}, {1152, 648}},     // as large as the window was: still fits
                      FitCase{{1920, 1080}, {1728, 972}},    // larger than 1280×720 where there is room
                      FitCase{{2560, 1600}, {2304, 1296}},   // 16:10: the width decides
                      FitCase{{3440, 1400}, {2240, 1260}},   // ultra-wide: the height decides
                      FitCase{{1366, 768}, {1229, 691}},
                      FitCase{{600, 400}, {600, 360}},       // below the smallest window: clipped to the display
                      FitCase{{0, 0}, {1280, 720}}));        // no answer from the display

TEST(WindowOnADisplay, OpensFittedAndGoesFullscreenAndBack) {
    ASSERT_TRUE(tvtest::ensureDisplay());
    auto opened = tv::Window::open({.fitDisplay = true});
    ASSERT_TRUE(opened) << opened.error().text();
    tv::Window& w = **opened;
    EXPECT_NE(w.size(), glm::ivec2(1280, 720));  // the private display is 1280×800
    EXPECT_EQ(w.size(), tv::fitWindowToDisplay({1280, 800}));
    EXPECT_GE(w.drawableSize().x, w.size().x);  // pixels never fewer than points
    EXPECT_FALSE(w.fullscreen());
    EXPECT_TRUE(w.setFullscreen(true));
    EXPECT_TRUE(w.fullscreen());
    EXPECT_TRUE(w.setFullscreen(false));
    EXPECT_FALSE(w.fullscreen());
}

}  // namespace
