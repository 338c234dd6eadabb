/*
 * Checks a loader arm with a tilting plate, a link and a piston pair, driven by chords of an
 * enable key and a direction key. The fixture runs one frame so that the start angles are
 * captured; from then on the component's own angles are the state and the transforms are written
 * from them. Tests therefore set or read those angles directly, hold keys and step in
 * quarter-second frames that move a part by 0.5 degrees. They cover the range rules, the
 * counter-rotation of plate and link, the hydraulic sound's pitch and the aim of the pistons.
 */
#include <gtest/gtest.h>

#include "machine/FrontArrow.h"
#include "support/HeadlessScene.h"

namespace {

// The scene text repeats these codes as the numbers 97 to 102, the arm's three keys first and then
// the plate's.
constexpr int kArmE = 'a', kArmF = 'b', kArmB = 'c';
constexpr int kPlateE = 'd', kPlateF = 'e', kPlateB = 'f';
constexpr float kFrame = 0.25f;  // with speeds of 2 deg/s: steps of 0.5 degrees

const char* kLoader = R"({"objects": [
  {"name": "Loader", "components": [{"type": "FrontArrow",
     "KeyAB1": 97, "KeyFOR1": 98, "KeyBAK1": 99, "KeyAB2": 100, "KeyFOR2": 101, "KeyBAK2": 102,
     "arm": "Loader/Arm", "plate": "Loader/Arm/Plate", "Det": "Loader/Link",
     "armSpeed": 2, "plateSpeed": 2, "minArmAngle": 0, "maxArmAngle": 30,
     "minPlateAngle": 0, "maxPlateAngle": 40,
     "Pis1T": "Loader/Cyl", "Pis2T": "Loader/Arm/Rod"}],
   "children": [
     {"name": "Arm", "transform": {"rotation": [10, 0, 0]}, "children": [
       {"name": "Plate", "transform": {"position": [0, 0, 2], "rotation": [20, 0, 0]}},
       {"name": "Rod", "transform": {"position": [0, 0.3, 1]}}]},
     {"name": "Link", "transform": {"rotation": [5, 0, 0]}},
     {"name": "Cyl", "transform": {"position": [0, -0.5, 0.2]}}]}
]})";

struct FrontArrowTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kLoader}};
    FrontArrow& loader() { return s.get<FrontArrow>("Loader"); }
    void hold(std::initializer_list<int> keys, bool held = true) {
        for (int k : keys) s.holdKey(k, held);
    }
    void SetUp() override { s.frame(kFrame); }
};

TEST_F(FrontArrowTest, CapturesTheThreeStartAngles) {
    EXPECT_NEAR(loader().armRot.x, 10, 1e-3f);
    EXPECT_NEAR(loader().plateRot.x, 20, 1e-3f);
    EXPECT_NEAR(loader().DetRot.x, 5, 1e-3f);
}

struct ArmCase {
    const char* name;
    float start, minAngle, maxAngle;
    bool forward, back;
    float expected;
};
struct FrontArrowArm : FrontArrowTest, ::testing::WithParamInterface<ArmCase> {};

TEST_P(FrontArrowArm, RangeTestedBeforeTheStepWithForwardFirst) {
    const ArmCase& c = GetParam();
    // Replaces the captured 10 degrees. Setting the transform instead would have no effect, as it
    // is overwritten from this angle.
    loader().armRot.x = c.start;
    loader().minArmAngle = c.minAngle;
    loader().maxArmAngle = c.maxAngle;
    if (c.forward) hold({kArmE, kArmF});
    if (c.back) hold({kArmE, kArmB});
    s.frame(kFrame);
    EXPECT_NEAR(loader().armRot.x, c.expected, 1e-4f) << c.name;
}

// A step that would pass a limit is dropped, not shortened: 29.8 + 0.5 = 30.3 lies beyond 30, so
// the arm stays at 29.8. With both chords held, that refusal lets the back step through, to 29.3.
// Angles are compared as plain numbers, so 350 is not taken as -10 and lies outside -30 to 45 in
// both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontArrowArm,
    ::testing::Values(ArmCase{"one step short of the maximum it stays", 29.8f, 0, 30, true, false, 29.8f},
                      ArmCase{"a step landing on the maximum is taken", 29.5f, 0, 30, true, false, 30},
                      ArmCase{"back from just below the maximum", 29.8f, 0, 30, false, true, 29.3f},
                      ArmCase{"both chords: forward wins", 10, 0, 30, true, true, 10.5f},
                      ArmCase{"both chords: back only when forward cannot", 29.8f, 0, 30, true, true, 29.3f},
                      ArmCase{"outside the range neither way moves", 350, -30, 45, true, false, 350},
                      ArmCase{"outside the range, back", 350, -30, 45, false, true, 350},
                      ArmCase{"swapped limits are put in order first", 20, 40, 10, true, false, 20.5f}));

TEST_F(FrontArrowTest, SwappedLimitsReadInOrderFromTheFirstFrame) {
    loader().minArmAngle = 40;
    loader().maxArmAngle = 10;
    loader().minPlateAngle = 9;
    loader().maxPlateAngle = 1;
    s.frame(kFrame);
    // The fields themselves are exchanged, so whatever reads them afterwards sees the smaller
    // limit first.
    EXPECT_FLOAT_EQ(loader().minArmAngle, 10);
    EXPECT_FLOAT_EQ(loader().maxArmAngle, 40);
    EXPECT_FLOAT_EQ(loader().minPlateAngle, 1);
    EXPECT_FLOAT_EQ(loader().maxPlateAngle, 9);
}

TEST_F(FrontArrowTest, PlateAndLinkCounterRotateWithTheArm) {
    hold({kArmE, kArmF});
    // Four steps raise the arm by 2 degrees and lower plate and link by the same amount. The plate
    // is a child of the arm, so its tilt against the loader stays at 30 degrees: 10 + 20 before,
    // 12 + 18 after.
    s.runFrames(4, kFrame);
    EXPECT_NEAR(loader().armRot.x, 12, 1e-4f);
    EXPECT_NEAR(loader().plateRot.x, 18, 1e-4f);
    EXPECT_NEAR(loader().DetRot.x, 3, 1e-4f);
    EXPECT_NEAR(s.object("Loader/Link").transform().localEulerAngles().x, 3, 1e-3f);
    EXPECT_FLOAT_EQ(loader().hydraulicPitch(), 1.14f);
}

TEST_F(FrontArrowTest, PlatePushedOutOfItsRangeComesBackOnlyByAStepThatLandsInside) {
    // Half a step above the minimum of 0, so the next counter-rotation carries the plate to -0.25,
    // out of its range.
    loader().plateRot.x = 0.25f;
    hold({kArmE, kArmF});
    s.frame(kFrame);  // counter-rotation is not range-tested
    EXPECT_NEAR(loader().plateRot.x, -0.25f, 1e-5f);
    // The arm chord is released first, or its counter-rotation would go on shifting the plate.
    hold({kArmE, kArmF}, false);
    hold({kPlateE, kPlateB});
    s.frame(kFrame);
    EXPECT_NEAR(loader().plateRot.x, -0.25f, 1e-5f) << "-0.75 is outside: not taken";
    hold({kPlateB}, false);
    hold({kPlateF});
    s.frame(kFrame);
    // Here the tested value is the one the step would reach: -0.25 + 0.5 = 0.25 is inside 0 to 40,
    // so the plate gets back in.
    EXPECT_NEAR(loader().plateRot.x, 0.25f, 1e-5f);
}

TEST_F(FrontArrowTest, AnyDirectionReleaseResetsThePitch) {
    hold({kArmE, kArmF, kPlateE, kPlateB});
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(loader().hydraulicPitch(), 1.14f);
    hold({kPlateB}, false);  // the arm still moves this frame, yet the release wins
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(loader().hydraulicPitch(), 1.0f);
}

TEST_F(FrontArrowTest, OrientationsAreWrittenEveryFrame) {
    // Stands for any other code that turns the arm. With no key held the next frame restores 10
    // degrees, so a lasting change has to go through armRot.
    s.object("Loader/Arm").transform().setLocalEulerAngles({25, 0, 0});
    s.frame(kFrame);
    EXPECT_NEAR(s.object("Loader/Arm").transform().localEulerAngles().x, 10, 1e-3f);
}

TEST_F(FrontArrowTest, PistonPairFacesEachOther) {
    hold({kArmE, kArmF});
    // The arm turns 1.5 degrees and carries the rod, its child, along. Both ends have to be aimed
    // after the arm has moved in the same frame, or they would still point along the previous
    // line.
    s.runFrames(3, kFrame);
    tv::Transform& cyl = s.object("Loader/Cyl").transform();
    tv::Transform& rod = s.object("Loader/Arm/Rod").transform();
    glm::vec3 line = glm::normalize(rod.position() - cyl.position());
    EXPECT_NEAR(glm::dot(cyl.forward(), line), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(rod.forward(), -line), 1.0f, 1e-5f);
}

}  // namespace
