#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "support/UiTestScene.h"

namespace {

using tv::PointerPhase;

// A 400×400 view at the screen's centre paging five 400-unit entries, each a button.
std::string pagedList() {
    std::string entries;
    for (int i = 0; i < 5; ++i) {
        if (i) entries += ",";
        // Entry i starts 400 * i below the top of the content, so E3 is at -1200 and fills the
        // view once the content has been raised by 1200.
        entries += R"({"name": "E)" + std::to_string(i) +
                   R"(", "ui": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, )" +
                   std::to_string(-400 * i) + R"(], "sizeDelta": [0, 400]}, "image": {}, "button": {}})";
    }
    return R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "View", "ui": {"sizeDelta": [400, 400]}, "image": {},
       "components": [{"type": "SnapScrollView", "content": "Canvas/View/Content"}],
       "children": [{"name": "Content", "ui": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                               "sizeDelta": [0, 2000]}, "children": [)" +
           entries + "]}]}]}]}";
}

struct Drag {
    const char* name;
    std::vector<float> steps;  // upward finger moves per frame, pixels (1 unit = 1 pixel here)
    int holdFrames;            // frames the finger rests before lifting
    int page;
    bool paused = false;       // the game's time scale is 0 meanwhile
    int start = 0;             // the page shown when the finger goes down
};

// The offset is read from the content itself, so the tests compare what is shown and not just the
// page number the view reports.
struct SnapScrollTest : ::testing::TestWithParam<Drag> {
    uitest::UiScene u{pagedList()};
    tv::SnapScrollView& view() { return u.s.get<tv::SnapScrollView>("Canvas/View"); }
    float offset() { return u.s.get<tv::UiRect>("Canvas/View/Content").anchoredPosition.y; }
};

TEST_P(SnapScrollTest, SnapsToThePageTheDragLeavesItNearest) {
    const Drag d = GetParam();
    std::vector<int> changes;
    view().goToPage(d.start, false);
    u.frame();  // first layout
    view().addPageListener([&](int p) { changes.push_back(p); });
    if (d.paused) u.s.rt().time().setTimeScale(0);  // menus page on in a paused game
    glm::vec2 p{960, 540};
    u.finger(PointerPhase::Down, 0, p);
    for (float dy : d.steps) {
        p.y -= dy;  // window y grows downward: up on screen
        u.finger(PointerPhase::Move, 0, p);
    }
    for (int i = 0; i < d.holdFrames; ++i) u.frame();
    u.finger(PointerPhase::Up, 0, p);
    EXPECT_TRUE(view().snapping() || offset() == 400.0f * d.page) << d.name;
    u.s.runSeconds(0.5);
    EXPECT_FLOAT_EQ(offset(), 400.0f * d.page) << d.name;
    EXPECT_EQ(view().currentPage(), d.page) << d.name;
    EXPECT_EQ(changes, d.page != d.start ? std::vector<int>{d.page} : std::vector<int>{}) << d.name;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(u.s.get<tv::UiButton>("Canvas/View/Content/E" + std::to_string(i)).clickCount(), 0)
            << d.name << ": a drag is not a tap";
}

INSTANTIATE_TEST_SUITE_P(Drags, SnapScrollTest,
                         ::testing::Values(Drag{"short drag springs back", {40, 40, 40, 40}, 6, 0},
                                           Drag{"past half a page", {65, 65, 65, 65}, 6, 1},
                                           Drag{"nearly two pages", {150, 150, 150, 150, 150}, 6, 2},
                                           Drag{"quick flick", {30, 40}, 0, 1},
                                           Drag{"past half a page while paused", {65, 65, 65, 65}, 6, 1, true},
                                           Drag{"quick flick down", {-30, -40}, 0, 1, false, 2}));

TEST(SnapScrollView, TapOnAnEntryStillClicksAndPagesFromCode) {
    uitest::UiScene u{pagedList()};
    u.frame();
    EXPECT_TRUE(u.ui.tap(u.s.object("Canvas/View/Content/E0")));
    EXPECT_EQ(u.s.get<tv::UiButton>("Canvas/View/Content/E0").clickCount(), 1);
    auto& view = u.s.get<tv::SnapScrollView>("Canvas/View");
    // Passing false jumps without a glide: the page and the offset of 3 * 400 = 1200 are checked
    // with no frame run in between.
    view.goToPage(3, false);
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_FLOAT_EQ(u.s.get<tv::UiRect>("Canvas/View/Content").anchoredPosition.y, 1200);
    // Entries outside the view are clipped away and cannot be tapped.
    u.ui.layout();
    // The view covers 200 pixels to each side of the centre, so 300 away is outside it. On page 3
    // there is a neighbouring entry on both sides, so it is the clipping that leaves nothing to
    // hit.
    EXPECT_EQ(u.ui.hitTest({960, 540 - 300}), nullptr);
    EXPECT_EQ(u.ui.hitTest({960, 540})->name(), "E3");
}

}  // namespace

namespace {

TEST(SnapScrollView, StartPageAndRequestsBeforeTheFirstFrameLand) {
    struct Case {
        int startPage, requested, page;
    };
    // A request of -1 means none is made. The cases show the start page used alone, a request
    // winning over the start page, and a request for page 9 ending on the last page, 4.
    for (const Case c : {Case{2, -1, 2}, Case{2, 4, 4}, Case{0, 9, 4}}) {
        std::string json = pagedList();
        const std::string key = R"("type": "SnapScrollView")";
        // Adds startPage right behind the component's type. The key must match the text in
        // pagedList() exactly: if it isn't found, replace throws std::out_of_range.
        json.replace(json.find(key), key.size(), key + R"(, "startPage": )" + std::to_string(c.startPage));
        uitest::UiScene u{json};
        auto& view = u.s.get<tv::SnapScrollView>("Canvas/View");
        if (c.requested >= 0) view.goToPage(c.requested, false);  // as another component's start would
        u.frame();
        EXPECT_EQ(view.currentPage(), c.page) << c.startPage << " " << c.requested;
        EXPECT_FLOAT_EQ(u.s.get<tv::UiRect>("Canvas/View/Content").anchoredPosition.y, 400.0f * c.page);
    }
}

}  // namespace

namespace {

TEST(SnapScrollView, JumpsInARowBeforeAnyFrameLandOnTheLastPage) {
    // Two components each asking for a page as they start, before the first frame: the
    // second jump must not read the content's place from before the first.
    uitest::UiScene u{pagedList()};
    auto& view = u.s.get<tv::SnapScrollView>("Canvas/View");
    view.goToPage(1, false);
    view.goToPage(3, false);
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_FLOAT_EQ(u.s.get<tv::UiRect>("Canvas/View/Content").anchoredPosition.y, 1200.0f);
    // The first frame brings the first layout, which must leave the content where the jumps put
    // it.
    u.frame();
    EXPECT_FLOAT_EQ(u.s.get<tv::UiRect>("Canvas/View/Content").anchoredPosition.y, 1200.0f);
}

}  // namespace
