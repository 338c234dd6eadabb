/*
 * Checks that UI layout and hit testing agree, by working out where boxes should land and asking
 * the UI system what lies under points there. The canvas JSON is loaded into a scene of a given
 * screen size; place() turns the 1920×1080 rectangles of kBoxes into window pixels for that size,
 * and the parameterised test probes just inside and just outside them. Two further tests cover
 * inactive and rotated objects, and the position and size an element reports after layout().
 * Window points have y down from the top, while screenPosition() counts y from the bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "support/UiTestScene.h"

namespace {

// Reference 1920×1080, matching width and height equally: the scale is the geometric mean
// of the two ratios.
const char* kCanvas = R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
  {"name": "TopLeft", "ui": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                             "anchoredPosition": [20, -20], "sizeDelta": [200, 100]}, "image": {}},
  {"name": "BottomRight", "ui": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                 "anchoredPosition": [-20, 20], "sizeDelta": [300, 150]}, "image": {}},
  {"name": "Bar", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                         "anchoredPosition": [0, 200], "sizeDelta": [-400, 80]}, "image": {}},
  {"name": "Panel", "ui": {"sizeDelta": [600, 400]}, "image": {}, "children": [
    {"name": "Corner", "ui": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]},
     "image": {}},
    {"name": "Hidden", "active": false, "ui": {"sizeDelta": [600, 400]}, "image": {}}
  ]}
]}]})";

struct Box {
    const char* name;
    // Window rectangle in reference pixels (1920×1080, top-left origin) for a screen whose
    // scale is 1; `right`/`bottom` say which screen edge the box hangs from.
    float x0, y0, x1, y1;
    enum Edge { Left, Right, Centre, Stretch } hx;
    enum VEdge { Top, Bottom, Middle } vy;
};

// Where a box lands on a screen of size `w`×`h` with canvas scale `s`.
void place(const Box& b, float w, float h, float s, float& x0, float& y0, float& x1, float& y1) {
    // A screen that is not 16:9 is not 1920×1080 units in size. At 2400×1080 the scale is about
    // 1.118 and the screen about 2147×966 units, so right-hung boxes move 227 units right and
    // bottom-hung ones 114 up. BottomRight's right edge becomes (1900 + 227) × 1.118 ≈ 2378, still
    // 20 units from the screen edge.
    const float cw = w / s, ch = h / s;  // canvas units across the screen
    float bx0 = b.x0, bx1 = b.x1, by0 = b.y0, by1 = b.y1;
    if (b.hx == Box::Right) bx0 += cw - 1920, bx1 += cw - 1920;
    if (b.hx == Box::Centre) bx0 += (cw - 1920) / 2, bx1 += (cw - 1920) / 2;
    // The left edge keeps its margin, so only the right edge follows the width and the box grows.
    if (b.hx == Box::Stretch) bx1 += cw - 1920;
    if (b.vy == Box::Bottom) by0 += ch - 1080, by1 += ch - 1080;
    if (b.vy == Box::Middle) by0 += (ch - 1080) / 2, by1 += (ch - 1080) / 2;
    x0 = bx0 * s, x1 = bx1 * s, y0 = by0 * s, y1 = by1 * s;
}

// Worked out by hand from the anchors in kCanvas: Bar spans the width less 400 units, so 200 to
// 1720, and sits 200 to 280 units above the bottom. Names must match the JSON, as they are
// compared with the hit object.
const Box kBoxes[] = {
    {"TopLeft", 20, 20, 220, 120, Box::Left, Box::Top},
    {"BottomRight", 1920 - 320, 1080 - 170, 1900, 1060, Box::Right, Box::Bottom},
    {"Bar", 200, 1080 - 280, 1720, 1080 - 200, Box::Stretch, Box::Bottom},
    {"Corner", 1260 - 100, 340, 1260, 440, Box::Centre, Box::Middle},
};

struct ScreenCase {
    int w, h;
};

struct UiHitTest : ::testing::TestWithParam<ScreenCase> {};

TEST_P(UiHitTest, AnchoredRectanglesAreHitWhereTheyAreDrawn) {
    const auto [w, h] = GetParam();
    uitest::UiScene u(kCanvas, {w, h});
    const float s = std::sqrt((w / 1920.0f) * (h / 1080.0f));
    for (const Box& b : kBoxes) {
        float x0, y0, x1, y1;
        place(b, static_cast<float>(w), static_cast<float>(h), s, x0, y0, x1, y1);
        const float e = 1.5f;  // pixels inside / outside each edge
        for (glm::vec2 p : {glm::vec2(x0 + e, y0 + e), glm::vec2(x1 - e, y0 + e), glm::vec2(x0 + e, y1 - e),
                            glm::vec2(x1 - e, y1 - e)}) {
            tv::SceneObject* hit = u.ui.hitTest(p);
            ASSERT_NE(hit, nullptr) << b.name << " at " << p.x << "," << p.y << " on " << w << "x" << h;
            EXPECT_EQ(hit->name(), b.name) << "inside corner " << p.x << "," << p.y << " on " << w << "x" << h;
        }
        // Points beside the middle of each side. Something else may lie there, as Panel does to
        // the left of Corner and below it, so only a hit on the box itself fails.
        for (glm::vec2 p : {glm::vec2(x0 - e, (y0 + y1) / 2), glm::vec2(x1 + e, (y0 + y1) / 2),
                            glm::vec2((x0 + x1) / 2, y0 - e), glm::vec2((x0 + x1) / 2, y1 + e)}) {
            tv::SceneObject* hit = u.ui.hitTest(p);
            EXPECT_TRUE(!hit || hit->name() != b.name) << b.name << " caught " << p.x << "," << p.y << " outside it on "
                                                       << w << "x" << h;
        }
    }
}

// The first two screens are 16:9, so only the scale changes; the wider and the narrower one also
// make the edge shifts in place() non-zero.
INSTANTIATE_TEST_SUITE_P(Screens, UiHitTest,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1920, 1080}, ScreenCase{2400, 1080},
                                           ScreenCase{1024, 768}));

TEST(UiLayout, HiddenObjectsAndTurnedElementsHitAsDrawn) {
    uitest::UiScene u(kCanvas, {1920, 1080});
    // The hidden child covers the whole panel but is inactive: the panel is hit.
    EXPECT_EQ(u.ui.hitTest({960, 540})->name(), "Panel");
    // Showing it puts it on top.
    u.s.object("Canvas/Panel/Hidden").setActive(true);
    EXPECT_EQ(u.ui.hitTest({960, 540})->name(), "Hidden");
    u.s.object("Canvas/Panel/Hidden").setActive(false);
    // Turning the panel 90° about its centre makes it 400 wide and 600 tall.
    u.s.object("Canvas/Panel").transform().setLocalEulerAngles({0, 0, 90});
    // Half extents are now 200 across and 300 down: 180 to the side is inside, 250 is outside
    // though it was inside before the turn, and 280 below is inside though it was outside.
    EXPECT_EQ(u.ui.hitTest({960 + 180, 540})->name(), "Panel");
    EXPECT_EQ(u.ui.hitTest({960 + 250, 540}), nullptr);
    EXPECT_EQ(u.ui.hitTest({960, 540 + 280})->name(), "Panel");
}

TEST(UiLayout, ElementWorldPositionIsItsScreenPivot) {
    uitest::UiScene u(kCanvas, {1280, 720});
    u.ui.layout();
    auto& rect = u.s.get<tv::UiRect>("Canvas/TopLeft");
    const float s = 1280.0f / 1920.0f;
    // TopLeft's pivot is its top-left corner, 20 units in from both edges: 13.3 pixels across and
    // 706.7 up. The size below stays in canvas units, unscaled.
    EXPECT_NEAR(rect.screenPosition().x, 20 * s, 1e-3);
    EXPECT_NEAR(rect.screenPosition().y, 720 - 20 * s, 1e-3);  // bottom-left origin
    EXPECT_NEAR(rect.size().x, 200, 1e-4);
    glm::vec2 centre = u.ui.windowPointOf(u.s.object("Canvas/TopLeft"));
    EXPECT_NEAR(centre.x, 120 * s, 1e-3);
    EXPECT_NEAR(centre.y, 70 * s, 1e-3);
}

}  // namespace
