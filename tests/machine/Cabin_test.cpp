/*
 * Checks that each door and window of a cab swings open on one key press and back on the next,
 * easing toward its target, and that the left door's presses sound. The fixture loads a cab with
 * four moving parts, adds a sound source and runs one frame, so the resting poses are known before
 * a test presses a key. The tests then step the scene in fixed 0.05 s frames and compare local
 * rotations, since the share of the swing covered per frame depends on the frame time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "machine/Cabin.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "MachineExpect.h"
#include "support/HeadlessScene.h"

namespace {

using machinetest::angleBetween;

// The scene text holds the same codes as numbers, from 97 for 'a' to 100 for 'd'; change both
// together.
constexpr int kLeftDoor = 'a', kRightDoor = 'b', kLeftWindow = 'c', kRightWindow = 'd';
constexpr float kFrame = 0.05f;

const char* kCab = R"({"objects": [
  {"name": "Cab", "components": [{"type": "Cabin", "doorS": "sounds/door.wav",
     "Door_Left": "Cab/DoorL", "keyLeftDoor": 97, "angelFB_LeftDoor": 70,
     "Door_Right": "Cab/DoorR", "keyRightDoor": 98, "angelFB_RightDoor": -70,
     "Window_Left": "Cab/WindowL", "keyLeftWindow": 99, "angelFB_LeftWindow": 40,
     "Window_Right": "Cab/WindowR", "keyRightWindow": 100, "angelFB_RightWindow": -40}],
   "children": [{"name": "DoorL", "transform": {"rotation": [0, 10, 0]}}, {"name": "DoorR"},
                {"name": "WindowL", "transform": {"rotation": [5, 0, 0]}}, {"name": "WindowR"}]}
]})";

struct CabinTest : ::testing::Test {
    tvtest::HeadlessScene s;
    tv::AudioSystem* audio = nullptr;
    tv::AudioSource* sound = nullptr;
    void SetUp() override {
        audio = s.rt().get<tv::AudioSystem>();  // the fixture adds it, as the app does
        ASSERT_NE(audio, nullptr);
        s.loadJson(kCab);
        // With playOnAwake off, a playing source means that a key press started it.
        sound = &s.object("Cab").addComponent<tv::AudioSource>();
        sound->playOnAwake = false;
        s.frame(kFrame);  // start: targets captured
    }
    glm::quat rot(const char* path) { return s.object(path).transform().localRotation(); }
    // The key goes up after the frame, so the release is first seen in the caller's next frame.
    // Run a frame before pressing the same key again.
    void press(int key) {
        s.holdKey(key);
        s.frame(kFrame);
        s.holdKey(key, false);
    }
};

struct ElementCase {
    const char* path;
    int key;
    float angle;
};
struct CabinElement : CabinTest, ::testing::WithParamInterface<ElementCase> {};

TEST_P(CabinElement, PressSwingsAboutItsOwnUpAxisWithAnEasedApproach) {
    auto [path, key, angle] = GetParam();
    const glm::quat start = rot(path);
    // Multiplying on the right turns about the part's own up axis. The left window starts pitched
    // by 5 degrees, so a turn about its parent's up axis would end in another pose.
    const glm::quat open = start * tv::quatFromEuler({0, angle, 0});
    const char* all[] = {"Cab/DoorL", "Cab/DoorR", "Cab/WindowL", "Cab/WindowR"};
    glm::quat starts[4];
    for (int i = 0; i < 4; ++i) starts[i] = rot(all[i]);
    press(key);
    // One frame of easing: the fraction 0.3 × 10 × 0.05 = 0.15 of the way.
    EXPECT_NEAR(angleBetween(rot(path), start), 0.15f * std::fabs(angle), 0.5f) << path;
    // Covering 0.15 of the remaining way each frame leaves 0.85 to the power of 80, about two
    // millionths of the swing, well under the 0.01 degree limit.
    s.runFrames(80, kFrame);
    EXPECT_LT(angleBetween(rot(path), open), 0.01f) << path;
    for (int i = 0; i < 4; ++i)
        if (std::string(all[i]) != path) EXPECT_LT(angleBetween(rot(all[i]), starts[i]), 1e-3f) << all[i];
    press(key);
    s.runFrames(80, kFrame);
    EXPECT_LT(angleBetween(rot(path), start), 0.01f) << path << ": the second press swings back";
}

INSTANTIATE_TEST_SUITE_P(Elements, CabinElement,
                         ::testing::Values(ElementCase{"Cab/DoorL", kLeftDoor, 70},
                                           ElementCase{"Cab/DoorR", kRightDoor, -70},
                                           ElementCase{"Cab/WindowL", kLeftWindow, 40},
                                           ElementCase{"Cab/WindowR", kRightWindow, -40}));

TEST_F(CabinTest, HoldingTheKeySwingsOnceUntilItIsPressedAgain) {
    const glm::quat start = rot("Cab/DoorL");
    const glm::quat open = start * tv::quatFromEuler({0, 70, 0});
    s.holdKey(kLeftDoor);
    s.runFrames(80, kFrame);
    EXPECT_LT(angleBetween(rot("Cab/DoorL"), open), 0.01f) << "a held key is one press";
    s.holdKey(kLeftDoor, false);
    s.runFrames(20, kFrame);
    EXPECT_LT(angleBetween(rot("Cab/DoorL"), open), 0.01f) << "letting go does not swing it back";
}

TEST_F(CabinTest, TwoQuickPressesHeadBackToTheStartAndSoundTwice) {
    const glm::quat start = rot("Cab/DoorL");
    const double clip = audio->clip("sounds/door.wav")->lengthSeconds();
    press(kLeftDoor);
    ASSERT_TRUE(sound->isPlaying());
    s.frame(kFrame);
    press(kLeftDoor);  // mid-swing: the two turns cancel on the target
    const float swungAway = angleBetween(rot("Cab/DoorL"), start);
    EXPECT_GT(swungAway, 1.0f);
    s.frame(kFrame);
    EXPECT_LT(angleBetween(rot("Cab/DoorL"), start), swungAway) << "already heading back";
    // The first sound ends one clip after the first press; the second one still plays then.
    const int framesToFirstEnd = static_cast<int>(clip / kFrame);
    // With N for framesToFirstEnd, three frames have run since the first press's own frame, so N -
    // 2 more make N + 1, just past the end of the first clip. The second sound began two frames
    // later and is then only N - 1 frames old.
    s.runFrames(framesToFirstEnd - 2, kFrame);
    EXPECT_TRUE(sound->isPlaying()) << "the second press played the door sound again";
    s.runFrames(80, kFrame);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_LT(angleBetween(rot("Cab/DoorL"), start), 0.01f);
}

}  // namespace
