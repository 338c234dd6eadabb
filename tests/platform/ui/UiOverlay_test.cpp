/*
 * Checks the triangles the UI system produces, without drawing them, along with text wrapping, the
 * busy indicator and UI tweens. Most tests load a small canvas into a UiScene, get an overlay from
 * buildOverlay() or, after running frames, from overlay(), and measure its vertices, indices and
 * batches. covered() reduces an overlay to an area and a bounding box, which is enough to tell how
 * much of an image is filled and from which side. The default screen makes one canvas unit one
 * pixel, so expected numbers can be read straight off the JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTweens.h"
#include "platform/tween/TweenSystem.h"
#include "support/UiTestScene.h"

namespace {

// A 400×400 image at the centre of a 1920×1080 screen (one unit = one pixel).
std::string oneImage(const std::string& image) {
    return R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Img", "ui": {"sizeDelta": [400, 400]}, "image": )" + image + "}]}]}";
}

// Area of the overlay's triangles and the box around them, in window pixels.
struct Covered {
    // The box starts inside out, so the first point sets both corners; an overlay without
    // triangles leaves it that way with area 0.
    float area = 0;
    glm::vec2 min{1e9f}, max{-1e9f};
};
Covered covered(const tv::Overlay2D& o) {
    Covered c;
    for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
        glm::vec2 a = o.vertices[o.indices[i]].pos, b = o.vertices[o.indices[i + 1]].pos, d = o.vertices[o.indices[i + 2]].pos;
        // Half the cross product of two sides, taken absolute so that winding does not matter.
        // Overlapping triangles count twice, so the sum equals the covered area only where shapes
        // do not overlap.
        c.area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        for (glm::vec2 p : {a, b, d}) c.min = glm::min(c.min, p), c.max = glm::max(c.max, p);
    }
    return c;
}

// Area and box together pin the shape down. Three eighths clockwise from the right is the whole
// lower right quarter, 40000 square pixels, plus half the lower left one, 20000: 0.375 of 160000,
// in a box as wide as the image but only its lower half.
struct Fill {
    const char* name;
    const char* image;
    float area;        // fraction of the image
    glm::vec2 lo, hi;  // covered box, window pixels
};

struct UiFillTest : ::testing::TestWithParam<Fill> {};

TEST_P(UiFillTest, FillCoversItsShareFromItsOrigin) {
    const Fill f = GetParam();
    uitest::UiScene u(oneImage(f.image));
    Covered c = covered(u.ui.buildOverlay());
    EXPECT_NEAR(c.area, f.area * 400 * 400, 1.0) << f.name;
    EXPECT_NEAR(c.min.x, f.lo.x, 0.01) << f.name;
    EXPECT_NEAR(c.min.y, f.lo.y, 0.01) << f.name;
    EXPECT_NEAR(c.max.x, f.hi.x, 0.01) << f.name;
    EXPECT_NEAR(c.max.y, f.hi.y, 0.01) << f.name;
}

// The image spans x 760..1160 and y 340..740 in window pixels (y down).
INSTANTIATE_TEST_SUITE_P(
    Fills, UiFillTest,
    ::testing::Values(
        Fill{"whole", R"({})", 1, {760, 340}, {1160, 740}},
        Fill{"radial quarter from the top, clockwise", R"({"fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25})",
             0.25f, {960, 340}, {1160, 540}},
        Fill{"radial quarter from the bottom, clockwise", R"({"fillMethod": "Radial360", "fillOrigin": 0, "fillAmount": 0.25})",
             0.25f, {760, 540}, {960, 740}},
        Fill{"radial quarter from the top, anticlockwise",
             R"({"fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25, "fillClockwise": false})", 0.25f,
             {760, 340}, {960, 540}},
        Fill{"radial three eighths from the right", R"({"fillMethod": "Radial360", "fillOrigin": 1, "fillAmount": 0.375})",
             0.375f, {760, 540}, {1160, 740}},
        Fill{"horizontal from the left", R"({"fillMethod": "Horizontal", "fillAmount": 0.3})", 0.3f, {760, 340}, {880, 740}},
        Fill{"horizontal from the right", R"({"fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.3})", 0.3f,
             {1040, 340}, {1160, 740}},
        Fill{"vertical from the bottom", R"({"fillMethod": "Vertical", "fillAmount": 0.5})", 0.5f, {760, 540}, {1160, 740}}));

TEST(UiOverlay, EmptyFillDrawsNothing) {
    uitest::UiScene u(oneImage(R"({"fillMethod": "Radial360", "fillAmount": 0})"));
    // No indices at all, rather than triangles of zero area.
    EXPECT_TRUE(u.ui.buildOverlay().indices.empty());
}

TEST(UiOverlay, ShapesBatchByTextureInDrawOrder) {
    uitest::UiScene u(R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "A", "ui": {"sizeDelta": [100, 100]}, "image": {}},
      {"name": "B", "ui": {"sizeDelta": [100, 100]}, "image": {"color": [1, 0, 0, 0.5]}},
      {"name": "T", "ui": {"sizeDelta": [400, 100]}, "text": {"text": "Level 3"}},
      {"name": "C", "ui": {"sizeDelta": [100, 100]}, "image": {}}
    ]}]})");
    const tv::Overlay2D& o = u.ui.buildOverlay();
    // Neighbours with the same texture share a batch, but C may not join A and B across the text,
    // or it would be drawn beneath the glyphs.
    ASSERT_EQ(o.batches.size(), 3u) << "two plain images, the text's glyphs, then the last image";
    EXPECT_EQ(o.batches[0].texture, 0u);
    EXPECT_EQ(o.batches[0].indexCount, 12u);
    EXPECT_TRUE(o.batches[1].alphaTexture);
    EXPECT_NE(o.batches[1].texture, 0u);
    EXPECT_EQ(o.batches[1].indexCount, 6u * 6) << "six glyphs; the space draws nothing";
    EXPECT_EQ(o.batches[2].texture, 0u);
    // Batches lie end to end in one index list: two quads of 6 indices, then six glyph quads, so
    // the last starts at 48.
    EXPECT_EQ(o.batches[2].firstIndex, 12u + 36u);
    // Four vertices to a quad, so vertex 4 is the first of B. Colour travels with the vertices,
    // which is why A and B can differ in it and still share a batch.
    EXPECT_EQ(o.vertices[4].color, glm::vec4(1, 0, 0, 0.5f));
}

// A line count of 0 is for the long word: it has no space to break at, and how many pieces it
// needs depends on the font's glyph widths.
struct Wrap {
    const char* name;
    const char* text;
    bool wrap;
    float width;
    int lines;  // 0: more than one
};

struct UiTextWrap : ::testing::TestWithParam<Wrap> {};

TEST_P(UiTextWrap, BreaksAtSpacesToFitTheWidth) {
    const Wrap w = GetParam();
    uitest::UiScene u(R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "T", "ui": {"sizeDelta": [)" + std::to_string(w.width) + R"(, 100]}, "text": {"fontSize": 40}}]}]})");
    auto& t = u.s.get<tv::UiText>("Canvas/T");
    t.text = w.text;
    t.wrap = w.wrap;
    u.ui.buildOverlay();
    // The box is centred on the origin, so a width of 220 runs from -110 to 110, at a scale of 1.
    const tv::TextLayout& l = t.layout(*u.ui.font(false), {-w.width / 2, -50}, {w.width / 2, 50}, 1.0f);
    if (w.lines) EXPECT_EQ(l.lines, w.lines) << w.name;
    else EXPECT_GT(l.lines, 1) << w.name;
    // Without wrapping the line may run past the box, so its width is checked only when wrapping
    // is on.
    if (w.wrap) EXPECT_LE(l.extent.x, w.width + 0.01f) << w.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, UiTextWrap,
                         ::testing::Values(Wrap{"fits", "Dig here", true, 600, 1},
                                           Wrap{"two words per line", "one two three four", true, 220, 2},
                                           Wrap{"no wrapping", "one two three four", false, 220, 1},
                                           Wrap{"line breaks", "one\ntwo\nthree", true, 600, 3},
                                           Wrap{"long word splits", "Baggerlader", true, 100, 0},
                                           Wrap{"utf-8", "Grüße – fünf €", true, 1000, 1}));

TEST(UiOverlay, BusyIndicatorShowsUntilTheNextSceneSwitch) {
    uitest::UiScene u(oneImage("{}"));
    const size_t plain = u.ui.buildOverlay().vertices.size();
    // The switch is static and belongs to no scene. The load at the end of the test turns it off
    // again, so it does not leak into later tests.
    tv::BusyIndicator::show();
    u.frame();
    const Covered c = covered(u.ui.overlay());
    // Each spoke is one quad of 4 vertices, 48 on top of what the image alone needed.
    EXPECT_EQ(u.ui.overlay().vertices.size(), plain + 12 * 4) << "twelve spokes";
    EXPECT_NEAR((c.min.x + c.max.x) / 2, 960, 1.0) << "centred";
    ASSERT_TRUE(u.s.rt().scenes().loadSceneNow(tvtest::repoPath("content/scenes/demo.json")));
    EXPECT_FALSE(tv::BusyIndicator::shown()) << "a scene switch ends it";
}

}  // namespace

namespace {

TEST(UiTweens, FillAndAnchoredPositionReachTheirTargets) {
    uitest::UiScene u(oneImage(R"({"fillMethod": "Horizontal", "fillAmount": 0})"));
    auto& image = u.s.get<tv::UiImage>("Canvas/Img");
    auto& rect = u.s.get<tv::UiRect>("Canvas/Img");
    bool done = false;
    // Linear easing makes the value follow the time, so half the duration must give half the fill;
    // the tolerance leaves room for the frame step.
    tv::tweenFill(u.s.rt().tweens(), image, 1, 1.0f).setEase(tv::Ease::Linear).onComplete([&] { done = true; });
    tv::tweenAnchoredX(u.s.rt().tweens(), rect, 165, 0.2f);
    u.s.runSeconds(0.5);
    EXPECT_NEAR(image.fillAmount, 0.5f, 0.05f);
    // This tween lasts 0.2 s and is over by now, so it must rest exactly on its target.
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 165);
    EXPECT_NEAR(covered(u.ui.overlay()).area, 0.5f * 400 * 400, 0.05f * 400 * 400) << "drawn as it fills";
    // 1.1 s in total, just past the fill's one second, so its completion callback has run.
    u.s.runSeconds(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
}

}  // namespace
