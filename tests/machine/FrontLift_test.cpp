/*
 * Runs the two lifting parts of a FrontLift between their end positions by holding key chords, and
 * reads the sound pitch from the RearArron on another object. L starts on its forward end and R
 * halfway along its path, so each has room in the direction tested.
 */
#include <gtest/gtest.h>

#include "machine/FrontLift.h"
#include "machine/RearArron.h"
#include "support/HeadlessScene.h"

namespace {

constexpr int kLE = 'a', kLF = 'b', kLB = 'c', kRE = 'd', kRF = 'e', kRB = 'f';
constexpr float kFrame = 0.25f;  // 0.4 m/s: 0.1 m a frame

const char* kLifts = R"({"objects": [
  {"name": "Machine", "components": [{"type": "RearArron"}]},
  {"name": "Front", "components": [{"type": "FrontLift", "speed": 0.4, "soundG": "Machine",
     "targetA_L": "Front/L", "KeyAB_L": 97, "KeyFOR_L": 98, "KeyBAK_L": 99,
     "forwardPos_L": [0, 0, 0], "rearPos_L": [0, -0.5, 0],
     "targetB_R": "Front/R", "KeyAB_R": 100, "KeyFOR_R": 101, "KeyBAK_R": 102,
     "forwardPos_R": [1, 0, 0], "rearPos_R": [1, -0.5, 0]}],
   "children": [{"name": "L"}, {"name": "R", "transform": {"position": [1, -0.25, 0]}}]}
]})";

struct FrontLiftTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kLifts}};
    glm::vec3 pos(const char* p) { return s.object(p).transform().localPosition(); }
    float pitch() { return s.get<RearArron>("Machine").hydraulicPitch(); }
};

TEST_F(FrontLiftTest, EachPartHeadsForItsEndAndStopsOnIt) {
    s.holdKey(kLE);
    s.holdKey(kLB);
    s.holdKey(kRE);
    s.holdKey(kRF);
    // One step of 0.1 takes L from 0 to -0.1 and R from -0.25 up to -0.15. The ten further frames
    // are more than either needs to reach its end.
    s.frame(kFrame);
    EXPECT_NEAR(pos("Front/L").y, -0.1f, 1e-6f);
    EXPECT_NEAR(pos("Front/R").y, -0.15f, 1e-6f);
    s.runFrames(10, kFrame);
    EXPECT_EQ(pos("Front/L"), glm::vec3(0, -0.5f, 0)) << "stops exactly on the end";
    EXPECT_EQ(pos("Front/R"), glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(pitch(), 1.14f) << "the RearArron's pitch";
}

// Forward is handled first and has no room left, then back takes its 0.1. Were the order reversed,
// the two would cancel at 0.
TEST_F(FrontLiftTest, BothChordsAtTheForwardEndMoveOneStepBack) {
    s.holdKey(kLE);
    s.holdKey(kLF);
    s.holdKey(kLB);
    s.frame(kFrame);
    EXPECT_NEAR(pos("Front/L").y, -0.1f, 1e-6f);
    s.holdKey(kLF, false);
    s.holdKey(kLB, false);
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(pitch(), 1.0f);
}

}  // namespace
