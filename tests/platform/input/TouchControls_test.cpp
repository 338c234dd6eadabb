/*
 * Drives on-screen controls with injected pointer events and checks what game code then reads from
 * the input: held keys, axis values and key edges. The fixture builds a canvas of buttons, pedals
 * and a look area, and each test presses, moves or lifts pointers by id and reads keys and axes
 * afterwards. The same path is fed from a recorded session, which must act like live touches. The
 * remaining tests cover the keyboard map: the shipped one through the scene, and small JSON texts
 * for parse errors, key names and the overlay entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/HoldButton.h"
#include "platform/input/InputRecording.h"
#include "platform/input/KeyboardMap.h"
#include "platform/input/TouchControls.h"
#include "support/UiTestScene.h"

namespace {

using tv::PointerPhase;

// Two arm controls (enable + direction keys), two pedals, a freeze button and a look area
// on the right half. 1920×1080: one canvas unit is one pixel.
const char* kControls = R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
  {"name": "Look", "ui": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "image": {},
   "components": [{"type": "LookArea"}]},
  {"name": "BoomUp", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [150, 150]},
   "image": {}, "components": [{"type": "HoldButton", "keys": [49, 113]}]},
  {"name": "StickOut", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 100], "sizeDelta": [150, 150]},
   "image": {}, "components": [{"type": "HoldButton", "keys": [50, 119]}]},
  {"name": "Gas", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 400], "sizeDelta": [150, 150]},
   "image": {}, "components": [{"type": "AxisButton", "axis": "Vertical", "value": 1}]},
  {"name": "Reverse", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 400], "sizeDelta": [150, 150]},
   "image": {}, "components": [{"type": "AxisButton", "axis": "Vertical", "value": -1}]},
  {"name": "Freeze", "ui": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 700], "sizeDelta": [150, 150]},
   "image": {}, "components": [{"type": "HoldButton", "keys": [303]}]}
]}]})";

struct TouchTest : ::testing::Test {
    uitest::UiScene u{kControls, {1920, 1080}, true};
    tv::Input& in() { return u.s.input(); }
    // Not the opposite of none(): with one of two keys down both return false, so a half-pressed
    // or half-released set fails either check.
    bool held(std::initializer_list<int> keys) {
        for (int k : keys)
            if (!in().getKey(k)) return false;
        return true;
    }
    bool none(std::initializer_list<int> keys) {
        for (int k : keys)
            if (in().getKey(k)) return false;
        return true;
    }
};

TEST_F(TouchTest, TwoFingersHoldBothKeySetsAndSlidingOneOffReleasesOnlyItsSet) {
    u.finger(PointerPhase::Down, 0, u.at("Canvas/BoomUp"));
    EXPECT_TRUE(held({49, 113}));
    EXPECT_TRUE(in().getKeyDown(49));
    u.finger(PointerPhase::Down, 1, u.at("Canvas/StickOut"));
    EXPECT_TRUE(held({49, 113, 50, 119})) << "each finger holds its button's keys together";
    u.frame();
    EXPECT_TRUE(held({49, 113, 50, 119})) << "held across frames without moving";

    // The button is 150 high, so 300 pixels from its centre is far beyond the 75 that still hit
    // it.
    u.finger(PointerPhase::Move, 0, u.at("Canvas/BoomUp") + glm::vec2(0, -300));  // off the button
    EXPECT_TRUE(none({49, 113}));
    // Sliding off must give the key-up edge too, so code waiting for a release sees one without
    // the finger being lifted.
    EXPECT_TRUE(in().getKeyUp(49));
    EXPECT_TRUE(held({50, 119})) << "the other finger's set stays";

    // A button takes hold on Down only. A finger that slid off and returns must be lifted and put
    // down again before the keys are held.
    u.finger(PointerPhase::Move, 0, u.at("Canvas/BoomUp"));  // back onto it: no new press
    EXPECT_TRUE(none({49, 113}));

    // The lift happens over the look area, not over StickOut. The keys are released because
    // pointer 1 held them, wherever it ends up.
    u.finger(PointerPhase::Up, 1, {1500, 200});  // lifted far away
    EXPECT_TRUE(none({50, 119}));
    u.finger(PointerPhase::Up, 0, u.at("Canvas/BoomUp"));
    // Finger 0 lost its button earlier but was still tracked as a pointer; both ids must be
    // forgotten once lifted.
    EXPECT_EQ(u.ui.activePointers(), 0u);
}

TEST_F(TouchTest, MouseHoldsLikeAFinger) {
    // Pointer id -1 stands for the mouse here, and the wheel event further down uses it as well.
    u.finger(PointerPhase::Down, -1, u.at("Canvas/Freeze"));
    EXPECT_TRUE(held({303}));
    u.finger(PointerPhase::Up, -1, u.at("Canvas/Freeze"));
    EXPECT_TRUE(none({303}));
}

// Contributions to one axis are summed: Gas 1 and Reverse -1 give 0, and lifting Gas leaves -1.
// The sum is then limited, so Gas 1 plus 'w' 1 reads 1 instead of 2.
TEST_F(TouchTest, PedalsDriveVerticalAndAddUp) {
    u.finger(PointerPhase::Down, 0, u.at("Canvas/Gas"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1);
    u.finger(PointerPhase::Down, 1, u.at("Canvas/Reverse"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0);
    u.finger(PointerPhase::Up, 0, u.at("Canvas/Gas"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), -1);
    u.finger(PointerPhase::Up, 1, u.at("Canvas/Reverse"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0);
    u.s.holdKey('w');
    u.finger(PointerPhase::Down, 0, u.at("Canvas/Gas"));
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1) << "pedal and keyboard together are full throttle, not double";
}

TEST_F(TouchTest, HidingAControlReleasesIt) {
    // No Up is ever sent in this test. The keys have to be let go because the button went inactive
    // under a finger that is still down, or they would stay stuck.
    u.finger(PointerPhase::Down, 0, u.at("Canvas/BoomUp"));
    EXPECT_TRUE(held({49}));
    u.s.object("Canvas/BoomUp").setActive(false);
    u.frame();
    EXPECT_TRUE(none({49, 113}));
}

TEST_F(TouchTest, LookDragDrivesMouseAxesPerFrame) {
    u.frame();
    EXPECT_EQ(in().getAxis("Mouse X"), 0) << "untouched, the view stays where it is";
    EXPECT_EQ(in().getAxis("Mouse Y"), 0);
    // The axes report the movement of the current frame alone, so the test adds up every reading
    // to get the whole drag.
    float x = 0, y = 0;
    glm::vec2 p{1400, 600};
    u.finger(PointerPhase::Down, 0, p);
    for (int i = 0; i < 5; ++i) {
        p += glm::vec2(20, -10);  // right and up on screen
        u.finger(PointerPhase::Move, 0, p);
        x += in().getAxis("Mouse X");
        y += in().getAxis("Mouse Y");
    }
    // Five moves of 20 pixels make 100, times 0.1 gives 10. Vertically, five moves of -10 give +5:
    // pixel y shrinks towards the top of the screen, while Mouse Y grows when looking up.
    EXPECT_NEAR(x, 100 * 0.1f, 1e-4);
    EXPECT_NEAR(y, 50 * 0.1f, 1e-4);
    u.frame();
    EXPECT_EQ(in().getAxis("Mouse X"), 0) << "a resting finger moves nothing";
    u.finger(PointerPhase::Up, 0, p);
}

// The fingers start 200 pixels apart. Each step moves both outward by 10, widening the gap by 20,
// so four steps add 80 pixels and the summed zoom is 80 * 0.01 = 0.8.
TEST_F(TouchTest, PinchAndWheelZoom) {
    float zoom = 0;
    u.finger(PointerPhase::Down, 0, {1300, 540});
    u.finger(PointerPhase::Down, 1, {1500, 540});
    for (int i = 0; i < 4; ++i) {
        // Finger 0 is injected just before finger 1 moves, so a single reading of the zoom covers
        // both moves. Positions are counted from the start point, not from the previous step.
        u.ui.inject({PointerPhase::Move, 0, 1300.0f - 10 * (i + 1), 540, 0});
        u.finger(PointerPhase::Move, 1, {1500.0f + 10 * (i + 1), 540});
        zoom += in().getAxis("Pinch zoom");
        EXPECT_EQ(in().getAxis("Mouse ScrollWheel"), 0) << "a pinch is no wheel notch";
        EXPECT_EQ(in().getAxis("Mouse X"), 0) << "two fingers pinch, they do not look";
    }
    EXPECT_NEAR(zoom, 80 * 0.01f, 1e-4) << "spreading 80 pixels zooms in";
    u.finger(PointerPhase::Up, 0, {1260, 540});
    u.finger(PointerPhase::Up, 1, {1540, 540});

    // The wheel turns at x = 100, left of the look area that begins at 960, and still counts. Two
    // notches back at 0.1 each read -0.2 for one frame, then 0.
    u.ui.inject({PointerPhase::Wheel, -1, 100, 100, -2});
    u.frame();
    EXPECT_NEAR(in().getAxis("Mouse ScrollWheel"), -0.2f, 1e-6);
    u.frame();
    EXPECT_EQ(in().getAxis("Mouse ScrollWheel"), 0);
}

TEST_F(TouchTest, ShippedKeyboardMapDrivesAxesAndAliases) {
    // Everything below depends on the shipped file, so an empty map stops the test here with a
    // clear reason instead of a row of wrong axis values.
    ASSERT_FALSE(tv::TouchControls::of(u.s.rt())->keyboardMap().axes().empty()) << "content/input/keyboard.json loaded";
    struct KeyCase {
        std::vector<int> keys;
        float vertical, horizontal;
    };
    // Opposite keys cancel ('w' with 's' gives 0), and two axes can be driven at once ('a' with
    // the up arrow gives -1 and 1).
    const KeyCase cases[] = {{{'w'}, 1, 0}, {{tv::keys::kDown}, -1, 0}, {{'a', tv::keys::kUp}, 1, -1},
                             {{'w', 's'}, 0, 0}, {{'d'}, 0, 1}};
    for (const auto& c : cases) {
        for (int k : c.keys) u.s.holdKey(k);
        u.frame();
        EXPECT_FLOAT_EQ(in().getAxis("Vertical"), c.vertical);
        EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), c.horizontal);
        // Without this, held keys would carry over: 'w' from the first case would cancel the down
        // arrow of the second.
        in().clearTest();
    }
    u.s.holdKey(tv::keys::kSpace);
    u.frame();
    EXPECT_TRUE(in().getKey(tv::keys::kLeftShift)) << "space also brakes";
}

TEST_F(TouchTest, RecordedTouchSessionReplaysThroughTheControls) {
    // The position comes from the live layout and is written into the recording, so the replayed
    // finger lands on BoomUp wherever the canvas puts it.
    const glm::vec2 p = u.at("Canvas/BoomUp");
    std::string x = std::to_string(p.x), y = std::to_string(p.y);
    auto replay = tv::ReplayDevice::fromText(
        R"({"frame": 0, "keys": [], "axes": {}, "pointers": [{"phase": "down", "id": 0, "x": )" + x + R"(, "y": )" + y +
            R"(, "wheel": 0}]}
{"frame": 1, "keys": [], "axes": {}, "pointers": []}
{"frame": 2, "keys": [], "axes": {}, "pointers": [{"phase": "up", "id": 0, "x": )" + x + R"(, "y": )" + y +
            R"(, "wheel": 0}]}
)",
        "touch.jsonl");
    ASSERT_TRUE(replay) << replay.error().text();
    // The runtime gets a plain pointer while the local replay keeps the device. It must be
    // detached before this function returns, because the fixture's scene outlives that local.
    u.s.rt().setReplay(replay->get());
    bool heldAt[3];
    for (bool& h : heldAt) {
        u.frame();
        // The recorded key lists are empty, so 49 and 113 can only come from the button. Frame 1
        // has no pointer events and must still count as held; the lift in frame 2 ends it.
        h = in().getKey(49) && in().getKey(113);
    }
    u.s.rt().setReplay(nullptr);
    EXPECT_TRUE(heldAt[0]);
    EXPECT_TRUE(heldAt[1]);
    EXPECT_FALSE(heldAt[2]);
}

TEST(KeyboardMap, BadEntriesAreRefusedWithWhere) {
    struct Bad {
        const char* json;
        const char* says;
    };
    // Each fragment must point at the offending entry by list and index, and by field where one is
    // at fault. Missing fields, wrong types, misspelt keys and unknown key names are all refused
    // rather than skipped.
    const Bad cases[] = {{R"({"axes": [{"axis": "Vertical", "positive": ["hyperspace"]}]})", "axes[0].positive"},
                         {R"({"axes": [{"positive": ["w"]}]})", "axes[0]"},
                         {R"({"aliases": [{"key": "space"}]})", "aliases[0]"},
                         {R"({"joints": []})", "unknown key 'joints'"},
                         {R"({"aliases": [{"key": "r", "holds": ["r"], "label": 3}]})", "aliases[0].label"},
                         {R"({"aliases": [{"key": "r", "holds": ["r"], "labl": "Swing"}]})", "aliases[0]: unknown key 'labl'"},
                         {R"({"axes": [{"axis": "Vertical", "labels": ["Forward"]}]})", "axes[0].labels"},
                         {R"({"axes": [{"axis": "Vertical", "positive": ["w"], "labels": ["Forward", 3]}]})", "axes[0].labels"},
                         {R"({"keys": [{"key": "1"}]})", "keys[0]"},
                         {R"({"keys": [{"key": "f13", "label": "Nothing"}]})", "keys[0].key"}};
    for (const auto& b : cases) {
        auto m = tv::KeyboardMap::parse(nlohmann::json::parse(b.json));
        ASSERT_FALSE(m) << b.json;
        EXPECT_NE(m.error().text().find(b.says), std::string::npos) << m.error().text();
    }
    EXPECT_EQ(tv::KeyboardMap::keyCode("Left Shift"), tv::keys::kLeftShift);
    EXPECT_EQ(tv::KeyboardMap::keyCode("q"), 'q');
    EXPECT_EQ(tv::KeyboardMap::keyCode("f2"), 283);
    EXPECT_EQ(tv::KeyboardMap::keyCode("keypad 4"), 260);
    // Round trip from name to code and back, where the result must have exactly this spelling and
    // case. "Esc" is looked up as "escape", since that is the name used for parsing while the
    // display name is shorter.
    for (const char* name : {"R", ";", "Left Ctrl", "F1", "F12", "Keypad 0", "Keypad 4", "Keypad 9", "Esc", "Space", "Page Up",
                             "Page Down", "Backspace", "Tab", "Enter", "Delete", "Insert", "Home", "End", "Up", "Down",
                             "Left", "Right", "Left Shift", "Right Shift", "Right Ctrl", "Left Alt", "Right Alt",
                             "Keypad .", "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter", "Keypad ="})
        EXPECT_EQ(tv::KeyboardMap::keyName(*tv::KeyboardMap::keyCode(name == std::string("Esc") ? "escape" : name)), name);
}

TEST(KeyboardMap, LabelsMakeTheKeysOverlayInFileOrder) {
    auto m = tv::KeyboardMap::parse(nlohmann::json::parse(R"({
      "axes": [{"axis": "Vertical", "positive": ["w"], "negative": ["s", "down"], "labels": ["Forward", "Back"], "group": "Drive"},
               {"axis": "Mouse X", "positive": ["e"]}],
      "aliases": [{"key": "r", "holds": ["left ctrl", "r"], "label": "Swing left", "group": "Dig"},
                  {"key": "space", "holds": ["left shift"]}],
      "keys": [{"key": ["7", "8"], "label": "Time", "group": "Cab"}]})"));
    ASSERT_TRUE(m) << m.error().text();
    const auto& h = m->help();
    // The Vertical axis gives one entry per direction, then come one alias and one keys entry.
    // Mouse X and the space alias have no label and add nothing.
    ASSERT_EQ(h.size(), 4u) << "unlabelled entries stay off the overlay";
    EXPECT_EQ(h[0].keys, std::vector<int>{'w'});
    EXPECT_EQ(h[1].keys, (std::vector<int>{'s', tv::keys::kDown}));
    EXPECT_EQ(h[1].label, "Back");
    EXPECT_EQ(h[2].label, "Swing left");
    EXPECT_EQ(h[2].group, "Dig");
    EXPECT_EQ(h[3].keys, (std::vector<int>{'7', '8'}));
    // An alias lists everything it holds, so 'r' has to name itself beside left ctrl.
    EXPECT_EQ(m->aliases()[0].holds, (std::vector<int>{tv::keys::kLeftCtrl, 'r'}));
}

}  // namespace
