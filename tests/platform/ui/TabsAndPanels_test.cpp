// Tabs that show one set of controls, panels that open and close, and what Esc does.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/PanelToggle.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace {

// One scene serves the tests built on the fixture: a tab group with three pages, a drawer worked
// by a toggle, a pause card, and a back key that opens the card when no panel takes the press.
// Pedals sits on pages 0 and 2, and page 2 has no tab of its own. The drawer is marked as not
// modal, the pause card leaves that setting out. Going back from the drawer calls Close on the
// Handle's toggle, while the card switches itself off, so each test can read the outcome from the
// objects' active flags.
const char* kPanels = R"({"objects": [
  {"name": "Hud", "components": [{"type": "TabGroup", "selected": 1, "pages": [
     {"tab": "Hud/TabA", "objects": ["Hud/Steering", "Hud/Pedals"]},
     {"tab": "Hud/TabB", "objects": ["Hud/Arm"]},
     {"objects": ["Hud/Loader", "Hud/Pedals"]}]}],
   "children": [{"name": "TabA", "image": {}}, {"name": "TabB", "image": {}},
                {"name": "Steering"}, {"name": "Pedals"}, {"name": "Arm"}, {"name": "Loader"}]},
  {"name": "Handle", "components": [{"type": "PanelToggle", "panel": "Canvas/Drawer", "key": 282, "openMarks": ["Handle/Open"]}],
   "children": [{"name": "Open"}]},
  {"name": "Canvas", "canvas": {}, "children": [
    {"name": "Drawer", "active": false, "ui": {"sizeDelta": [300, 300]}, "image": {},
     "components": [{"type": "UiPanel", "modal": false,
                     "onBack": [{"target": "Handle", "component": "PanelToggle", "op": "Close", "args": []}]}]},
    {"name": "Paused", "active": false, "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "image": {},
     "components": [{"type": "UiPanel",
                     "onBack": [{"target": "Canvas/Paused", "component": "SceneObject", "op": "SetActive", "args": [false]}]}]}]},
  {"name": "Back", "components": [{"type": "BackKey",
     "otherwise": [{"target": "Canvas/Paused", "component": "SceneObject", "op": "SetActive", "args": [true]}]}]}
]})";

// The scene is loaded as the member is built; SetUp then installs the UI system and runs one
// frame, so a test body starts with the starting page and the open marks already applied.
struct PanelsTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kPanels}};
    void SetUp() override {
        tv::UiSystem::install(s.rt()).setScreenSize({1280, 720});
        s.frame();
    }
    tv::TabGroup& tabs() { return s.get<tv::TabGroup>("Hud"); }
    // Reads the object's own switch, not its parents', which is the flag that tabs, toggles and
    // SetActive calls change.
    bool on(const char* path) { return s.object(path).activeSelf(); }
    // One frame with the key down and one with it up. Without the second frame, two calls in a row
    // would look like a single held key, and a held key acts once.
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
    // The first row is checked before any Select, so it covers the "selected": 1 of the JSON.
    // Going from page 0 to page 2 then catches a group that hides the old page's objects after
    // showing the new one's: Pedals belongs to both and must stay on.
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
    // The loop ends on page 2, which has no tab to light, so a page with a tab is chosen before
    // the colours are compared.
    tabs().Select(0);
    EXPECT_EQ(s.get<tv::UiImage>("Hud/TabA").color, tabs().selectedColor);
    EXPECT_EQ(s.get<tv::UiImage>("Hud/TabB").color, tabs().normalColor);
}

// Suggest moves the selection until Select has been called; from then on it is ignored until
// ResetChoice. Pages run from 0 to 2, so 7 is out of range and leaves the selection at 1.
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
    tabs().Suggest(7);
    EXPECT_EQ(tabs().selected, 1) << "no such page: nothing changes";
}

TEST_F(PanelsTest, ADrawerOpensAndClosesByButtonOrKey) {
    auto& t = s.get<tv::PanelToggle>("Handle");
    EXPECT_FALSE(on("Handle/Open")) << "marks follow the state from the start";
    t.Toggle();
    EXPECT_TRUE(on("Canvas/Drawer"));
    EXPECT_TRUE(on("Handle/Open"));
    press(282);  // F1
    EXPECT_FALSE(on("Canvas/Drawer"));
    press(282);
    EXPECT_TRUE(on("Canvas/Drawer"));
}

TEST_F(PanelsTest, EscClosesThePanelDrawnOnTopFirstThenPauses) {
    // The pause card opens over the open drawer, which signed in first: the one on top goes.
    s.get<tv::PanelToggle>("Handle").Open();
    // Switched on directly, with no toggle involved: being active is enough for the card to take
    // the next Esc.
    s.object("Canvas/Paused").setActive(true);
    press(tv::keys::kEscape);
    EXPECT_FALSE(on("Canvas/Paused")) << "the panel on top takes the press";
    EXPECT_TRUE(on("Canvas/Drawer")) << "one press does one thing";
    press(tv::keys::kEscape);
    EXPECT_FALSE(on("Canvas/Drawer")) << "then the one under it";
    press(tv::keys::kEscape);
    EXPECT_TRUE(on("Canvas/Paused")) << "nothing open: pause";
    // The last press left the card open and released the key, so this hold counts as a new press:
    // its first frame closes the card and the other three must do nothing.
    s.holdKey(tv::keys::kEscape);
    s.runFrames(4);
    EXPECT_FALSE(on("Canvas/Paused")) << "a held key acts once (four acts would leave it open)";
}

// While a modal panel is up the game's keys reach nothing; the keys that work panels do.
TEST_F(PanelsTest, AModalPanelHoldsThePlayKeysAndLetsThePanelKeysThrough) {
    struct Case {
        const char* open;  // "" for none
        bool playKeys;
    };
    // Letter key codes follow one another, so P is kA + 15.
    const int play = tv::keys::kA + ('p' - 'a');
    for (const Case c : {Case{"", true}, Case{"Canvas/Drawer", true}, Case{"Canvas/Paused", false}}) {
        if (*c.open) s.object(c.open).setActive(true);
        s.holdKey(play);
        // This key also works the drawer's toggle, so in the first case the drawer opens during
        // the check. The play key must still get through, because the drawer is not modal.
        s.holdKey(282);
        s.frame();
        s.frame();
        EXPECT_EQ(s.rt().input().getKey(play), c.playKeys) << c.open;
        EXPECT_TRUE(s.rt().input().getKey(282)) << c.open << ": the keys page's key works over panels";
        s.holdKey(play, false);
        s.holdKey(282, false);
        s.frame();
        s.object("Canvas/Paused").setActive(false);
        s.object("Canvas/Drawer").setActive(false);  // F1 opens and closes it on the way
        s.frame();
    }
}

}  // namespace

namespace {

// Panels that slide off the screen instead of hiding count as open only while on it.
TEST(BackKeySlidingPanel, ASlidingPanelIsOpenOnlyWhileMostOfItIsOnScreen) {
    // Closed and Paused are plain objects without a UiPanel, so switching them on adds no panel
    // that could take a later Back.
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{R"({"objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Picker", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 3000]},
         "components": [{"type": "UiPanel", "onScreen": true,
                         "onBack": [{"target": "Closed", "component": "SceneObject", "op": "SetActive", "args": [true]}]}]}]},
      {"name": "Closed", "active": false},
      {"name": "Paused", "active": false},
      {"name": "Back", "components": [{"type": "BackKey",
         "otherwise": [{"target": "Paused", "component": "SceneObject", "op": "SetActive", "args": [true]}]}]}]})"}};
    tv::UiSystem::install(s.rt()).setScreenSize({1280, 720});
    s.frame();
    auto& back = s.get<tv::BackKey>("Back");
    struct Slide {
        float y;  // canvas units the picker sits above its place
        bool takes;
    };
    // The picker stays active in every row and just its position changes. 400 and 700 lie on
    // either side of the point where it stops counting as open.
    for (const Slide c : {Slide{3000, false}, Slide{0, true}, Slide{400, true}, Slide{700, false}}) {
        s.get<tv::UiRect>("Canvas/Picker").setAnchoredPosition({0, c.y});
        s.frame();
        // Back is called directly, without a key, and returns null when no open panel takes it.
        // The picker's onBack doesn't move or hide the picker, so one row can't spoil the next.
        EXPECT_EQ(back.Back() != nullptr, c.takes) << "picker raised " << c.y;
    }
}

}  // namespace
