// The player's own layout of the on-screen controls: in edit mode a finger moves and resizes
// any control under the roots, never off screen nor to nothing; the layout is stored, comes
// back on the next run and one button puts the designer's back, on a small fixture (the shipped
// game's own edit is tests/shell/ShippedControlsLayout_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/ControlsLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace {

using tv::PointerPhase;

// Two hold buttons and a label under the controls root, a full-screen look area, and the
// editor on a canvas above them. The screen is 1280×720, so one canvas unit is 2/3 of a pixel
// and a drag that forgets the canvas scale shows.
const char* kScene = R"({"objects": [
 {"name": "Canvas", "canvas": {"sortOrder": 0}, "children": [
  {"name": "Controls", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
   {"name": "Look", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "image": {},
    "components": [{"type": "LookArea"}]},
   {"name": "Up", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200], "sizeDelta": [120, 100]},
    "image": {}, "components": [{"type": "HoldButton", "keys": [306, 116]}]},
   {"name": "Caption", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 300], "sizeDelta": [120, 40]},
    "text": {"text": "BOOM"}},
   {"name": "Group", "ui": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [-300, 0], "sizeDelta": [400, 400]}, "children": [
    {"name": "Down", "ui": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [120, 100]},
     "image": {}, "components": [{"type": "HoldButton", "keys": [306, 103]}]}]}]}]},
 {"name": "Top", "canvas": {"sortOrder": 1}, "children": [
  {"name": "Layout", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "components": [{"type": "ControlsLayout", "roots": ["Canvas/Controls"], "editPanel": "Top/Layout/Edit", "minSize": 40}],
   "children": [{"name": "Edit", "active": false, "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 "image": {"color": [0, 0, 0, 0.2]}}]}]}
]})";

constexpr float kUnit = 720.0f / 1080.0f;  // window pixels per canvas unit

struct LayoutWorld {
    tvtest::HeadlessScene s;
    tv::UiSystem* ui = nullptr;
    // `stored`: the layout a previous run left in the store.
    explicit LayoutWorld(const std::string& stored = "") {
        ui = &tv::UiSystem::install(s.rt());
        ui->setScreenSize({1280, 720});
        if (!stored.empty()) s.prefs().setString("ControlsLayout", stored);
        s.loadJson(kScene);
        s.frame();
    }
    tv::ControlsLayout& editor() { return s.get<tv::ControlsLayout>("Top/Layout"); }
    glm::vec2 at(const std::string& path, glm::vec2 f = {0.5f, 0.5f}) { return ui->windowPointOf(s.object(path), f); }
    void drag(glm::vec2 from, glm::vec2 to) {
        ui->inject({PointerPhase::Down, 0, from.x, from.y, 0});
        s.frame();
        ui->inject({PointerPhase::Move, 0, (from.x + to.x) / 2, (from.y + to.y) / 2, 0});
        s.frame();
        ui->inject({PointerPhase::Move, 0, to.x, to.y, 0});
        s.frame();
        ui->inject({PointerPhase::Up, 0, to.x, to.y, 0});
        s.frame();
    }
    glm::vec2 size(const std::string& path) {
        ui->layout();
        return s.get<tv::UiRect>(path).size();
    }
};

TEST(ControlsLayout, EveryFixedSizeControlUnderTheRootsIsMovableByItsPath) {
    LayoutWorld w;
    std::vector<std::string> paths;
    // Down is found inside Group, so the search goes below the direct children. Group is fixed in
    // size too, but has no image or button and is not listed.
    for (tv::UiRect* r : w.editor().movables()) paths.push_back(r->object().path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Controls/Up", "Canvas/Controls/Group/Down"}))
        << "not the stretched look area, not a caption that takes no presses";
}

TEST(ControlsLayout, DraggingMovesAControlAndItsCornerResizesItWhileTheControlsStayQuiet) {
    LayoutWorld w;
    w.s.rt().time().setTimeScale(1.0f / 3.0f);  // slow motion when the editor opens
    w.editor().beginEdit();
    w.s.frame();
    const glm::vec2 before = w.at("Canvas/Controls/Up");
    w.drag(before, before + glm::vec2(300, -150));
    EXPECT_FALSE(w.s.input().getKey(116)) << "the edit panel takes the finger, the button does not fire";
    const glm::vec2 after = w.at("Canvas/Controls/Up");
    EXPECT_NEAR(after.x - before.x, 300, 0.5f);
    EXPECT_NEAR(after.y - before.y, -150, 0.5f);
    // From the lower right corner, 80 right and 40 down: 80 pixels wider and 40 taller.
    const glm::vec2 corner = w.at("Canvas/Controls/Group/Down", {0.95f, 0.05f});
    const glm::vec2 topLeft = w.at("Canvas/Controls/Group/Down", {0, 1});
    w.drag(corner, corner + glm::vec2(80, 40));
    EXPECT_NEAR(w.size("Canvas/Controls/Group/Down").x, 120 + 80 / kUnit, 0.5f);
    EXPECT_NEAR(w.size("Canvas/Controls/Group/Down").y, 100 + 40 / kUnit, 0.5f);
    const glm::vec2 topLeftAfter = w.at("Canvas/Controls/Group/Down", {0, 1});
    EXPECT_NEAR(glm::distance(topLeft, topLeftAfter), 0, 0.5f) << "it grows from its top-left corner";
    w.editor().endEdit();
    EXPECT_FLOAT_EQ(w.s.rt().time().timeScale(), 1.0f / 3.0f) << "the editor gives back the speed it found";
    w.s.frame();
    const glm::vec2 p = w.at("Canvas/Controls/Up");
    w.ui->inject({PointerPhase::Down, 1, p.x, p.y, 0});
    w.s.frame();
    EXPECT_TRUE(w.s.input().getKey(116)) << "out of edit mode the moved button works where it now is";
}

TEST(ControlsLayout, AControlNeverLeavesTheScreenNorShrinksToNothing) {
    LayoutWorld w;
    w.editor().beginEdit();
    w.s.frame();
    const glm::vec2 c = w.at("Canvas/Controls/Up");
    w.drag(c, c + glm::vec2(-5000, 5000));  // far off the lower left
    const glm::vec2 lo = w.at("Canvas/Controls/Up", {0, 0});  // window pixels: lower left corner
    EXPECT_NEAR(lo.x, 0, 0.5f);
    EXPECT_NEAR(lo.y, 720, 0.5f);
    const glm::vec2 corner = w.at("Canvas/Controls/Up", {0.95f, 0.05f});
    w.drag(corner, corner + glm::vec2(-4000, -4000));  // crushed up and to the left
    EXPECT_GE(w.size("Canvas/Controls/Up").x, 40.0f);
    EXPECT_GE(w.size("Canvas/Controls/Up").y, 40.0f);
    const glm::vec2 corner2 = w.at("Canvas/Controls/Up", {0.95f, 0.05f});
    w.drag(corner2, corner2 + glm::vec2(9000, 9000));  // stretched past the screen
    const glm::vec2 hi = w.at("Canvas/Controls/Up", {1, 0});
    EXPECT_LE(hi.x, 1280.5f);
    EXPECT_LE(hi.y, 720.5f);
    // Stretched as far as a control may grow, and no further.
    EXPECT_NEAR(w.size("Canvas/Controls/Up").x, w.editor().maxSize, 0.5f);
    EXPECT_NEAR(w.size("Canvas/Controls/Up").y, w.editor().maxSize, 0.5f);
}

TEST(ControlsLayout, AStoredLayoutComesBackAndResetPutsTheDesignersBack) {
    std::string stored;
    glm::vec2 home;
    {
        // The inner scope destroys this world before the next one is built, so the stored string
        // is the only thing that passes between the two runs.
        LayoutWorld w;
        home = w.at("Canvas/Controls/Up");
        w.editor().beginEdit();
        w.s.frame();
        w.drag(home, home + glm::vec2(400, 0));
        w.editor().endEdit();
        stored = w.s.prefs().getString("ControlsLayout");
        ASSERT_FALSE(stored.empty());
    }
    {
        LayoutWorld next(stored);
        EXPECT_NEAR(next.at("Canvas/Controls/Up").x, home.x + 400, 0.5f) << "the next run keeps it";
        next.editor().resetLayout();
        next.s.frame();
        EXPECT_NEAR(next.at("Canvas/Controls/Up").x, home.x, 0.5f);
        // Reset removes the entry instead of storing the designer's values, so later runs start
        // from whatever the scene then says.
        EXPECT_FALSE(next.s.prefs().hasKey("ControlsLayout"));
    }
    // A damaged or out-of-date entry is skipped; a stored size of nothing becomes the minimum.
    LayoutWorld odd(R"({"Canvas/Controls/Up": [10, 10, 0, -5], "Canvas/Gone": [1, 2, 3, 4], "Canvas/Controls/Group/Down": "far"})");
    // The last two numbers of an entry are the size: 0 and −5 are both raised to the minimum of
    // 40. The text "far" is not a usable entry, so Down keeps its 120×100, and the path that names
    // no control does no harm.
    EXPECT_EQ(odd.size("Canvas/Controls/Up"), glm::vec2(40, 40));
    EXPECT_EQ(odd.size("Canvas/Controls/Group/Down"), glm::vec2(120, 100));
    // Text that can't be parsed counts as no stored layout, so the scene loads with its own sizes.
    LayoutWorld broken("not json");
    EXPECT_EQ(broken.size("Canvas/Controls/Up"), glm::vec2(120, 100));
}

}  // namespace
