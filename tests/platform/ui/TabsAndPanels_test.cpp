// Tabs that show one set of controls, panels that open and close, and what Esc does.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/PanelToggle.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace {

// Pedals belongs to the first and the third page, and the third page has no tab. Drawer and Paused
// start hidden. The order of the BackKey steps is their priority: Drawer comes before Paused, and
// otherwise applies when neither is open.
const char* kPanels = R"({"objects": [
  {"name": "Hud", "components": [{"type": "TabGroup", "selected": 1, "pages": [
     {"tab": "Hud/TabA", "objects": ["Hud/Steering", "Hud/Pedals"]},
     {"tab": "Hud/TabB", "objects": ["Hud/Arm"]},
     {"objects": ["Hud/Loader", "Hud/Pedals"]}]}],
   "children": [{"name": "TabA", "image": {}}, {"name": "TabB", "image": {}},
                {"name": "Steering"}, {"name": "Pedals"}, {"name": "Arm"}, {"name": "Loader"}]},
  {"name": "Drawer", "active": false},
  {"name": "Handle", "components": [{"type": "PanelToggle", "panel": "Drawer", "key": 282, "openMarks": ["Handle/Open"]}],
   "children": [{"name": "Open"}]},
  {"name": "Paused", "active": false},
  {"name": "Back", "components": [{"type": "BackKey",
     "steps": [{"panel": "Drawer", "onBack": [{"target": "Handle", "component": "PanelToggle", "op": "Close", "args": []}]},
               {"panel": "Paused", "onBack": [{"target": "Paused", "component": "SceneObject", "op": "SetActive", "args": [false]}]}],
     "otherwise": [{"target": "Paused", "component": "SceneObject", "op": "SetActive", "args": [true]}]}]}
]})";

// One frame runs before each test, so the components have set up their starting state by the time
// it is checked.
struct PanelsTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kPanels}};
    void SetUp() override { s.frame(); }
    tv::TabGroup& tabs() { return s.get<tv::TabGroup>("Hud"); }
    bool on(const char* path) { return s.object(path).activeSelf(); }
    // Runs one frame with the key down and one with it up. Without the second frame, a following
    // press of the same key would look like one long hold.
    void press(int key) {
        s.holdKey(key);
        s.frame();
        s.holdKey(key, false);
        s.frame();
    }
};

TEST_F(PanelsTest, OnlyTheSelectedPageShowsAndItsTabIsLit) {
    struct Shown {
        int page;
        bool steering, pedals, arm, loader;
    };
    // The first row is checked without calling Select, so it covers the selected value from the
    // JSON. Going from page 0 to page 2 then hides Steering but must keep Pedals on, although the
    // page being left lists it too.
    const Shown cases[] = {{1, false, false, true, false}, {0, true, true, false, false}, {2, false, true, false, true}};
    bool first = true;
    for (const Shown& c : cases) {
        if (!first) tabs().Select(c.page);
        first = false;
        EXPECT_EQ(on("Hud/Steering"), c.steering) << c.page;
        EXPECT_EQ(on("Hud/Pedals"), c.pedals) << c.page << ": shared by two pages";
        EXPECT_EQ(on("Hud/Arm"), c.arm) << c.page;
        EXPECT_EQ(on("Hud/Loader"), c.loader) << c.page;
    }
    // The loop ends on the page without a tab, so a page with one is selected before the colours
    // are compared.
    tabs().Select(0);
    EXPECT_EQ(s.get<tv::UiImage>("Hud/TabA").color, tabs().selectedColor);
    EXPECT_EQ(s.get<tv::UiImage>("Hud/TabB").color, tabs().normalColor);
}

// Suggest changes the page freely until Select is called. From then on suggestions are ignored,
// until ResetChoice lets them through again.
TEST_F(PanelsTest, TheGamesSuggestionGivesWayToThePlayersChoice) {
    tabs().Suggest(0);
    EXPECT_EQ(tabs().selected, 0);
    tabs().Select(2);
    tabs().Suggest(1);
    EXPECT_EQ(tabs().selected, 2) << "the player picked LOAD: it stays";
    EXPECT_TRUE(on("Hud/Loader"));
    tabs().ResetChoice();
    tabs().Suggest(1);
    EXPECT_EQ(tabs().selected, 1);
    // There are three pages, so 7 is out of range. It comes after ResetChoice, so an earlier
    // choice can't be what blocks it.
    tabs().Suggest(7);
    EXPECT_EQ(tabs().selected, 1) << "no such page: nothing changes";
}

TEST_F(PanelsTest, ADrawerOpensAndClosesByButtonOrKey) {
    auto& t = s.get<tv::PanelToggle>("Handle");
    EXPECT_FALSE(on("Handle/Open")) << "marks follow the state from the start";
    // The panel and its mark are checked straight after the call, with no frame between, so Toggle
    // has to act at once. The key goes through the input system and needs the frames run by press.
    t.Toggle();
    EXPECT_TRUE(on("Drawer"));
    EXPECT_TRUE(on("Handle/Open"));
    // Must match the key given to the PanelToggle in the JSON.
    press(282);  // F1
    EXPECT_FALSE(on("Drawer"));
    press(282);
    EXPECT_TRUE(on("Drawer"));
}

TEST_F(PanelsTest, EscClosesTheTopmostOpenPanelFirstThenPauses) {
    s.get<tv::PanelToggle>("Handle").Open();
    // Drawer and Paused are now both open, so the order of the steps decides which of them the
    // first press closes.
    s.object("Paused").setActive(true);
    press(tv::keys::kEscape);
    EXPECT_FALSE(on("Drawer")) << "the first open step takes the press";
    EXPECT_TRUE(on("Paused")) << "one press does one thing";
    press(tv::keys::kEscape);
    EXPECT_FALSE(on("Paused")) << "then the next panel closes (resume)";
    press(tv::keys::kEscape);
    EXPECT_TRUE(on("Paused")) << "nothing open: pause";
    s.holdKey(tv::keys::kEscape);
    s.runFrames(4);
    EXPECT_FALSE(on("Paused")) << "a held key acts once (four acts would leave it open)";
}

}  // namespace

namespace {

// Panels that slide off the screen instead of hiding count as open only while on it.
TEST(BackKeySlidingPanel, AStepForASlidingPanelActsOnlyWhileMostOfItIsOnScreen) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{R"({"objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Picker", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 3000]}}]},
      {"name": "Closed", "active": false},
      {"name": "Paused", "active": false},
      {"name": "Back", "components": [{"type": "BackKey",
         "steps": [{"panel": "Canvas/Picker", "onScreen": true,
                    "onBack": [{"target": "Closed", "component": "SceneObject", "op": "SetActive", "args": [true]}]}],
         "otherwise": [{"target": "Paused", "component": "SceneObject", "op": "SetActive", "args": [true]}]}]}]})"}};
    // The picker is stretched to the canvas, so how much of it is on screen depends on the screen
    // size. The size is set before the first frame lays it out.
    tv::UiSystem::install(s.rt()).setScreenSize({1280, 720});
    s.frame();
    auto& back = s.get<tv::BackKey>("Back");
    struct Slide {
        float y;  // canvas units the picker sits above its place
        int step;
    };
    // Raised by 400 the picker still counts as open, and by 700 it no longer does, so the limit
    // lies between the two. The picker stays active throughout, so its position is all that
    // differs.
    for (const Slide c : {Slide{3000, -1}, Slide{0, 0}, Slide{400, 0}, Slide{700, -1}}) {
        s.get<tv::UiRect>("Canvas/Picker").setAnchoredPosition({0, c.y});
        s.frame();
        // Back returns the index of the step that took the press, or -1 when none did. The step
        // here just switches Closed on and leaves the picker alone, so one case does not disturb
        // the next.
        EXPECT_EQ(back.Back(), c.step) << "picker raised " << c.y;
    }
}

}  // namespace
