/*
 * Checks which button a touch reaches and when it counts as a click. The button tests share one
 * canvas, built anew for each test, and reach it by whole taps on an object or a point, or by
 * separate finger phases, which let a test change something between press and release. Results are
 * read from click counts, tints and the scene objects the buttons act on. The last test covers raw
 * press, drag and release events, where window positions, with y downward, must arrive as screen
 * positions with y upward.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "support/UiTestScene.h"

namespace {

using tv::PointerPhase;

// A designer-wired button that hides a panel, a plain button on top of a second one, and a
// disabled button over a live one.
const char* kButtons = R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
  {"name": "Flag"},
  {"name": "Hide", "ui": {"anchoredPosition": [-400, 0], "sizeDelta": [200, 100]}, "image": {},
   "button": {"onClick": [{"target": "Canvas/Flag", "component": "SceneObject", "op": "SetActive", "args": [false]}]}},
  {"name": "Below", "ui": {"anchoredPosition": [0, 0], "sizeDelta": [200, 100]}, "image": {}, "button": {}},
  {"name": "Dead", "ui": {"anchoredPosition": [0, 0], "sizeDelta": [200, 100]}, "image": {},
   "button": {"interactable": false}},
  {"name": "Plain", "ui": {"anchoredPosition": [400, 0], "sizeDelta": [200, 100]}, "image": {}, "button": {},
   "children": [{"name": "Label", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 "text": {"text": "Go"}}]}
]}]})";

struct UiButtonTest : ::testing::Test {
    uitest::UiScene u{kButtons};
    int clicks(const char* path) { return u.s.get<tv::UiButton>(std::string("Canvas/") + path).clickCount(); }
};

TEST_F(UiButtonTest, TapFiresTheDesignerWiredEventOnce) {
    int heard = 0;
    // This listener is added beside the action wired in the JSON. One tap has to run both: the
    // flag goes off and the count becomes 1.
    u.s.get<tv::UiButton>("Canvas/Hide").onClick.addListener([&] { ++heard; });
    EXPECT_TRUE(u.ui.tap(u.s.object("Canvas/Hide")));
    EXPECT_FALSE(u.s.object("Canvas/Flag").activeSelf());
    EXPECT_EQ(heard, 1);
    u.frame();
    u.frame();
    EXPECT_EQ(heard, 1) << "a tap clicks once, not once per frame";
}

TEST_F(UiButtonTest, TapOnTheLabelClicksTheButtonUnderIt) {
    // The label covers the whole button and is the topmost thing hit, so tapAt names it. The click
    // must then be passed up to the button, its parent.
    EXPECT_EQ(u.ui.tapAt(u.at("Canvas/Plain"))->name(), "Label");
    EXPECT_EQ(clicks("Plain"), 1);
}

struct Gesture {
    const char* name;
    glm::vec2 downAt, moveTo, upAt;  // offsets from the button's centre, window pixels
    int clicks;
};

// Takes the parameter through WithParamInterface because UiButtonTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class UiButtonGesture : public UiButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(UiButtonGesture, ClicksOnlyWhenItStartsAndEndsOnTheButton) {
    const Gesture g = GetParam();
    const glm::vec2 c = u.at("Canvas/Plain");
    u.finger(PointerPhase::Down, 0, c + g.downAt);
    u.finger(PointerPhase::Move, 0, c + g.moveTo);
    u.finger(PointerPhase::Up, 0, c + g.upAt);
    EXPECT_EQ(clicks("Plain"), g.clicks) << g.name;
    // Must hold for each gesture, clicked or not: a release away from the button may not leave it
    // pressed.
    EXPECT_FALSE(u.s.get<tv::UiButton>("Canvas/Plain").pressed()) << g.name;
}

// The button is 200×100, so offsets up to 100 across and 50 up or down are on it, and 300 is well
// clear. Leaving and coming back still clicks, as the press and the release decide. An offset of
// -400 lands on the centre of the canvas, where Dead covers Below.
INSTANTIATE_TEST_SUITE_P(Gestures, UiButtonGesture,
                         ::testing::Values(Gesture{"still", {0, 0}, {0, 0}, {0, 0}, 1},
                                           Gesture{"wobble inside", {0, 0}, {30, 20}, {-40, 10}, 1},
                                           Gesture{"off and back", {0, 0}, {300, 0}, {10, 0}, 1},
                                           Gesture{"slide off", {0, 0}, {0, 0}, {300, 0}, 0},
                                           Gesture{"ends on another button", {0, 0}, {-200, 0}, {-400, 0}, 0},
                                           Gesture{"starts elsewhere", {0, 200}, {0, 0}, {0, 0}, 0}));

TEST_F(UiButtonTest, PressedTintShowsOnlyWhileTheFingerIsOnIt) {
    auto& image = u.s.get<tv::UiImage>("Canvas/Plain");
    const glm::vec2 c = u.at("Canvas/Plain");
    u.finger(PointerPhase::Down, 0, c);
    EXPECT_LT(image.tint().r, 1.0f);
    u.finger(PointerPhase::Move, 0, c + glm::vec2(300, 0));
    // The finger is still down here, so the normal tint must come back on leaving the button,
    // without waiting for the release.
    EXPECT_EQ(image.tint().r, 1.0f);
    u.finger(PointerPhase::Up, 0, c + glm::vec2(300, 0));
}

TEST_F(UiButtonTest, NonInteractableButtonIgnoresTapsAndCoversWhatIsBeneath) {
    // Dead and Below have the same rectangle, and Dead comes later among the children, so it lies
    // on top and is the one hit.
    EXPECT_EQ(u.ui.tapAt(u.at("Canvas/Dead"))->name(), "Dead");
    EXPECT_EQ(clicks("Dead"), 0);
    EXPECT_EQ(clicks("Below"), 0) << "the tap must not fall through to the button beneath";
    // The disabled tint is a light grey at half opacity, and it must show without the button ever
    // having been pressed.
    EXPECT_EQ(u.s.get<tv::UiImage>("Canvas/Dead").tint(), glm::vec4(0.78f, 0.78f, 0.78f, 0.5f));
    // Made interactable, the same tap clicks.
    u.s.get<tv::UiButton>("Canvas/Dead").SetInteractable(true);
    u.ui.tapAt(u.at("Canvas/Dead"));
    EXPECT_EQ(clicks("Dead"), 1);
}

TEST_F(UiButtonTest, AButtonDisabledUnderTheFingerDoesNotClick) {
    // A reward button goes off when its video is used up, perhaps while it is being pressed.
    const glm::vec2 c = u.at("Canvas/Plain");
    u.finger(PointerPhase::Down, 0, c);
    // Switched off between press and release, so the state at the press is not enough: the release
    // must look at it again before clicking.
    u.s.get<tv::UiButton>("Canvas/Plain").SetInteractable(false);
    u.finger(PointerPhase::Up, 0, c);
    EXPECT_EQ(clicks("Plain"), 0);
}

TEST_F(UiButtonTest, HiddenOrDisabledButtonsAreNotThere) {
    u.s.object("Canvas/Dead").setActive(false);
    u.ui.tapAt(u.at("Canvas/Below"));
    EXPECT_EQ(clicks("Below"), 1) << "with the cover hidden the tap reaches the button beneath";
    // The object and its button stay active; just the image is switched off. That is enough to
    // make the button unreachable, since the image is what a touch hits.
    u.s.get<tv::UiImage>("Canvas/Below").setEnabled(false);
    EXPECT_EQ(u.ui.tapAt(u.at("Canvas/Below")), nullptr) << "a disabled image catches nothing";
    EXPECT_FALSE(u.ui.tap(u.s.object("Canvas/Dead"))) << "a hidden element cannot be tapped";
}

TEST(PointerEventTrigger, HandsPressDragAndReleaseWithScreenPositions) {
    uitest::UiScene u(R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
      {"name": "Wheel", "ui": {"sizeDelta": [300, 300]}, "image": {},
       "components": [{"type": "PointerEventTrigger", "triggers": [
         {"eventID": "PointerDown", "callback": [{"target": "Canvas/Flag", "component": "SceneObject",
                                                  "op": "SetActive", "args": [true]}]}]}]},
      {"name": "Flag", "active": false}
    ]}]})",
                      {1280, 720});
    auto& trigger = u.s.get<tv::PointerEventTrigger>("Canvas/Wheel");
    // All three listeners write to one list, each with its own letter, so the order of the events
    // is checked along with their content.
    std::vector<std::pair<char, tv::PointerEventData>> seen;
    trigger.add(tv::PointerEventType::PointerDown, [&](const tv::PointerEventData& e) { seen.push_back({'p', e}); });
    trigger.add(tv::PointerEventType::Drag, [&](const tv::PointerEventData& e) { seen.push_back({'d', e}); });
    trigger.add(tv::PointerEventType::PointerUp, [&](const tv::PointerEventData& e) { seen.push_back({'r', e}); });
    u.finger(PointerPhase::Down, 0, {640, 360});
    u.finger(PointerPhase::Move, 0, {700, 300});
    u.finger(PointerPhase::Up, 0, {900, 100});  // released off the wheel: still its release
    // Stops the test on a wrong count, because the lines below index the list directly.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 'p');
    EXPECT_EQ(seen[1].first, 'd');
    EXPECT_EQ(seen[2].first, 'r');
    // Screen positions: bottom-left origin, +y up.
    EXPECT_EQ(seen[0].second.position, glm::vec2(640, 360));
    // Screen y is the height of 720 minus window y, so 300 becomes 420 and the release at 100
    // becomes 620. The finger moved from 360 up to 420, which makes the drag's delta +60 in y as
    // well as in x.
    EXPECT_EQ(seen[1].second.position, glm::vec2(700, 420));
    EXPECT_EQ(seen[1].second.delta, glm::vec2(60, 60));
    EXPECT_EQ(seen[2].second.position, glm::vec2(900, 620));
    // The release is 260 pixels from the wheel's centre both ways, so it is reported as not over
    // it, yet it still goes to the wheel because the press began there.
    EXPECT_FALSE(seen[2].second.over);
    EXPECT_FALSE(seen[0].second.camera) << "overlay canvases report no camera";
    EXPECT_TRUE(u.s.object("Canvas/Flag").activeSelf()) << "the designer-wired press entry ran";
    // The wheel's centre, as the steering wheel reads it at a press.
    glm::vec2 centre = u.ui.worldToScreenPoint(seen[0].second.camera.get(), u.s.object("Canvas/Wheel").transform().position());
    // The event carries no camera, and worldToScreenPoint must accept that for an overlay canvas
    // and return the element's place in pixels: half of 1280×720.
    EXPECT_EQ(centre, glm::vec2(640, 360));
}

}  // namespace
