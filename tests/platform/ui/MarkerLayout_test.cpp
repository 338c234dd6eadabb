// Where markers go on screen: piles stack so every label reads, and markers clamped to the
// edge keep off the controls they are given. Screen 1920×1080, pixels.
#include "platform/ui/MarkerLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr glm::vec2 kScreen{1920, 1080};
constexpr float kMargin = 56;

// Builds a marker with a 64-pixel icon and an 80×30 label, 4 pixels apart. The bearing default
// points straight down and matters to the tests that pass onScreen as false, which give their own.
// The fields placed, box and labelAbove are left for layOutMarkers to fill in.
tv::MarkerSlot slot(glm::vec2 centre, float distance, bool onScreen = true, glm::vec2 bearing = {0, -1}) {
    tv::MarkerSlot s;
    s.centre = centre;
    s.onScreen = onScreen;
    s.bearing = bearing;
    s.halfIcon = 32;
    s.label = {80, 30};
    s.labelGap = 4;
    s.distance = distance;
    return s;
}

void expectApart(const std::vector<tv::MarkerSlot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_FALSE(tv::overlaps(slots[i].box, slots[j].box)) << "markers " << i << " and " << j << " overprint";
}

// Tests against the whole screen, not the inset by kMargin, and a box that just touches an edge
// still counts as inside.
bool inside(const tv::ScreenRect& b) { return b.min.x >= 0 && b.min.y >= 0 && b.max.x <= kScreen.x && b.max.y <= kScreen.y; }

TEST(MarkerLayout, APileInViewStacksAndTheNearestKeepsItsPlace) {
    // The centres are a few pixels apart, so the boxes would all overlap. The nearest marker, at
    // distance 12, is second in the list, so keeping its place can't come from being first.
    std::vector<tv::MarkerSlot> slots{slot({900, 500}, 30), slot({905, 498}, 12), slot({902, 505}, 40),
                                      slot({898, 502}, 25)};
    tv::layOutMarkers(slots, kScreen, kMargin, {});
    expectApart(slots);
    EXPECT_EQ(slots[1].placed, slots[1].centre) << "the nearest moved";
    for (const auto& s : slots) {
        EXPECT_TRUE(inside(s.box));
        EXPECT_NEAR(s.placed.x, s.centre.x, 1e-3) << "in view, markers stack up and down";
    }
}

TEST(MarkerLayout, MarkersClampedToOneEdgeStackAlongIt) {
    // Three markers share one point on the inset edge, x = 1920 - 56 = 1864, with nearly equal
    // bearings. They have to spread up and down, and the limit of 1440 below leaves no room for a
    // move toward the middle.
    const glm::vec2 right{kScreen.x - kMargin, 540};
    std::vector<tv::MarkerSlot> slots{slot(right, 50, false, {1, 0}), slot(right, 60, false, {1, 0.01f}),
                                      slot(right, 70, false, {1, -0.01f})};
    tv::layOutMarkers(slots, kScreen, kMargin, {});
    expectApart(slots);
    for (const auto& s : slots) {
        EXPECT_TRUE(inside(s.box));
        EXPECT_GT(s.placed.x, kScreen.x * 0.75f) << "stays on its edge";
    }
}

TEST(MarkerLayout, AClampedMarkerKeepsOffTheControlsAndOnlyThem) {
    const glm::vec2 bottomRight{1500, kMargin};
    const glm::vec2 bearing = glm::normalize(glm::vec2(1, -1));
    const std::vector<tv::ScreenRect> controls{{{1400, 0}, {1920, 300}}, {{0, 700}, {300, 1080}}};
    std::vector<tv::MarkerSlot> slots{slot(bottomRight, 20, false, bearing), slot({150, 900}, 10)};
    tv::layOutMarkers(slots, kScreen, kMargin, controls);
    for (const auto& c : controls) EXPECT_FALSE(tv::overlaps(slots[0].box, c)) << "clamped marker on a control";
    EXPECT_TRUE(inside(slots[0].box));
    // Moved in toward the centre, not to the far side: its arrow still points the right way.
    EXPECT_GT(slots[0].placed.x, 960);
    EXPECT_LT(slots[0].placed.y, 540);
    // A marker in view over a control steps up or down off it, keeping its x.
    for (const auto& c : controls) EXPECT_FALSE(tv::overlaps(slots[1].box, c)) << "marker in view on a control";
    EXPECT_EQ(slots[1].placed.x, slots[1].centre.x);

    std::vector<tv::MarkerSlot> free{slot(bottomRight, 20, false, bearing)};
    tv::layOutMarkers(free, kScreen, kMargin, {});
    EXPECT_EQ(free[0].placed, bottomRight) << "with nothing in the way it stays on the edge";
}

// Where every place a marker could take is covered by another marker or a control, it is left
// out: never printed over them.
TEST(MarkerLayout, AMarkerWithNoClearPlaceIsLeftOutNotOverprinted) {
    // One hole in the controls, just big enough for one marker.
    const std::vector<tv::ScreenRect> controls{{{0, 0}, {850, 1080}}, {{950, 0}, {1920, 1080}},
                                               {{850, 0}, {950, 420}}, {{850, 560}, {950, 1080}}};
    std::vector<tv::MarkerSlot> slots{slot({900, 500}, 10), slot({902, 498}, 20)};
    tv::layOutMarkers(slots, kScreen, kMargin, controls);
    EXPECT_TRUE(slots[0].fits);
    EXPECT_EQ(slots[0].placed, slots[0].centre);
    EXPECT_FALSE(slots[1].fits) << "the farther marker would sit on the nearer one";

    std::vector<tv::MarkerSlot> apart{slot({900, 500}, 10), slot({902, 498}, 20)};
    tv::layOutMarkers(apart, kScreen, kMargin, {});
    EXPECT_TRUE(apart[1].fits) << "with room it stacks";
    expectApart(apart);
}

// The bucket and its readout stay uncovered: a marker in view, even the nearest, steps off
// them, and so does one clamped to the edge; a marker clear of them keeps its place.
TEST(MarkerLayout, NoMarkerSitsOnWhatIsKeptClear) {
    const std::vector<tv::ScreenRect> bucketAndReadout{{{860, 420}, {1000, 560}}, {{840, 340}, {1080, 400}}};
    std::vector<tv::MarkerSlot> slots{slot({930, 490}, 5), slot({950, 370}, 9), slot({1700, 500}, 7),
                                      slot({960, kMargin}, 12, false, {0, -1})};
    const std::vector<tv::ScreenRect> clamped{{{880, 0}, {1040, 90}}};
    tv::layOutMarkers(slots, kScreen, kMargin, {}, bucketAndReadout);
    for (size_t i = 0; i < 2; ++i)
        for (const auto& keep : bucketAndReadout) EXPECT_FALSE(tv::overlaps(slots[i].box, keep)) << "marker " << i;
    expectApart(slots);
    EXPECT_EQ(slots[2].placed, slots[2].centre);
    EXPECT_NEAR(slots[0].placed.x, slots[0].centre.x, 1e-3) << "in view it steps up or down";

    std::vector<tv::MarkerSlot> edge{slot({960, kMargin}, 12, false, {0, -1})};
    tv::layOutMarkers(edge, kScreen, kMargin, {}, clamped);
    EXPECT_FALSE(tv::overlaps(edge[0].box, clamped[0]));
    EXPECT_TRUE(inside(edge[0].box));
}

TEST(MarkerLayout, ALabelNearTheBottomEdgeGoesAboveItsIcon) {
    // The icon reaches down to 40 - 32 = 8. A label under it would need 4 + 30 pixels more and end
    // at -26, off the screen. With the label above, the box can start at the icon's own lower
    // edge, 8.
    std::vector<tv::MarkerSlot> slots{slot({600, 40}, 5)};
    tv::layOutMarkers(slots, kScreen, kMargin, {});
    EXPECT_TRUE(slots[0].labelAbove);
    EXPECT_GE(slots[0].box.min.y, 40 - 32 - 1e-3);
}

}  // namespace
