/*
 * Drives a rear-arm controller in a small headless scene and checks its rotating joints, sliding
 * joints, pistons and pitch value. Tests on the fixture build the scene from JSON, run one idle
 * frame so the controller captures its start angles, then hold keys, step frames of fixed length
 * and read back angles, poses and pitch. A rotating joint steps from the angles stored in the
 * controller, while a sliding joint steps from its live position, so the tests prepare the two
 * kinds differently. The joints are handled in a fixed order, on which the pitch and piston
 * results depend.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "MachineExpect.h"
#include "support/HeadlessScene.h"

namespace {

using machinetest::expectNear;

// Keys: enable / forward / back per joint.
constexpr int kLiftE = 'a', kLiftF = 'b', kLiftB = 'c';
// The scene JSON names the same keys by character code: 'd', 'e', 'f' are 100, 101, 102, and so on
// up to 'o' as 111. Changing a key here without its number there leaves the chord dead.
constexpr int kShiftE = 'd', kShiftF = 'e', kShiftB = 'f';
constexpr int kSwingE = 'g', kSwingF = 'h', kSwingB = 'i';
constexpr int kBoomE = 'j', kBoomF = 'k', kBoomB = 'l';
constexpr int kStickE = 'm', kStickF = 'n', kStickB = 'o';

// 0.25 s frames and speeds of 40 deg/s (0.4 m/s) give exact steps of 10 degrees (0.1 m).
constexpr float kFrame = 0.25f;

// The start poses leave room for a full step both ways: the swing starts at 180 within 100..260,
// the boom at 30 within 0..60, the left lift halfway along its travel. Arrow4 and arrow5 have
// objects but no keys, and Piston1C has no partner, which the test of the incomplete pair needs.
const char* kArm = R"({"objects": [
  {"name": "Machine", "components": [{"type": "RearArron",
     "targetA_L": "Machine/LiftL", "targetB_R": "Machine/LiftR", "speed": 0.4,
     "KeyAB_L": 97, "KeyFOR_L": 98, "KeyBAK_L": 99,
     "forwardPos_L": [0, 0, 0], "rearPos_L": [0, -1, 0],
     "arrow0": "Machine/Shift", "KeyAB_Arrow": 100, "KeyFOR_Arrow": 101, "KeyBAK_Arrow": 102,
     "forwardPos_Arrow": [1, 0, 0], "rearPos_Arrow": [-1, 0, 0], "speedRear_Arron": 0.4,
     "Arrow1": "Machine/Shift/Swing", "KeyAB_Arrow1": 103, "KeyFOR_Arrow1": 104, "KeyBAK_Arrow1": 105,
     "speedRear_Arrow1": 40, "minValue_Arrow1": 100, "maxValue_Arrow1": 260, "myRotAxis_Arrow1": "YAxis",
     "Arrow2": "Machine/Shift/Swing/Boom", "KeyAB_Arrow2": 106, "KeyFOR_Arrow2": 107, "KeyBAK_Arrow2": 108,
     "speedRear_Arrow2": 40, "minValue_Arrow2": 0, "maxValue_Arrow2": 60, "myRotAxis_Arrow2": "XAxis",
     "Arrow3": "Machine/Shift/Swing/Boom/Stick", "KeyAB_Arrow3": 109, "KeyFOR_Arrow3": 110, "KeyBAK_Arrow3": 111,
     "speedRear_Arrow3": 40, "minValue_Arrow3": 0, "maxValue_Arrow3": 80, "myRotAxis_Arrow3": "XAxis",
     "Arrow4": "Machine/Shift/Swing/Boom/Stick/Bucket", "speedRear_Arrow4": 40,
     "minValue_Arrow4": 0, "maxValue_Arrow4": 80,
     "arrow5": "Machine/Shift/Swing/Boom/Stick/Ext", "speedRear_Arron5": 0.4,
     "Piston1B": "Machine/Shift/Swing/Cyl", "Piston2B": "Machine/Shift/Swing/Boom/Rod",
     "Piston1C": "Machine/Shift/Swing/Boom/CylC"}],
   "children": [
     {"name": "LiftL", "transform": {"position": [0, -0.5, 0]}},
     {"name": "LiftR"},
     {"name": "Shift", "children": [
       {"name": "Swing", "transform": {"rotation": [0, 180, 0]}, "children": [
         {"name": "Cyl", "transform": {"position": [0, -0.3, 0.2]}},
         {"name": "Boom", "transform": {"position": [0, 0.5, 0.3], "rotation": [30, 0, 0]}, "children": [
           {"name": "Rod", "transform": {"position": [0, 1, 1]}},
           {"name": "CylC", "transform": {"position": [0, 0.2, 0.5]}},
           {"name": "Stick", "transform": {"position": [0, 0, 2], "rotation": [40, 0, 0]}, "children": [
             {"name": "Bucket", "transform": {"position": [0, 0, 1.5]}},
             {"name": "Ext"}]}]}]}]}]}
]})";

struct RearArmTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kArm}};
    RearArron& arm() { return s.get<RearArron>("Machine"); }
    tv::SceneObject& boom() { return s.object("Machine/Shift/Swing/Boom"); }
    // Keys stay down across frames until they are passed again with held = false, so successive
    // calls add up to a chord.
    void hold(std::initializer_list<int> keys, bool held = true) {
        for (int k : keys) s.holdKey(k, held);
    }
    void SetUp() override { s.frame(kFrame); }  // starts the controller: angles captured
};

// A half turn about Y can also be written as (180, 0, 180). The swing's limits apply to Y, so the
// capture has to give the (0, 180, 0) form.
TEST_F(RearArmTest, CapturesStartAnglesAsTheSceneGraphReportsThem) {
    expectNear(arm().myRotation_Arrow1, {0, 180, 0});
    expectNear(arm().myRotation_Arrow2, {30, 0, 0});
    expectNear(arm().myRotation_Arrow3, {40, 0, 0});
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.0f);
}

// A rotating joint: the boom (X, limits 0..60, 10 degrees per frame).
struct TurnCase {
    const char* name;
    float start;     // stored X before the frame (written as another part would)
    bool forward, back;
    float expected;  // stored X after one frame
    bool enable = true;  // the boom's enable key held as well
};
struct RearArmTurn : RearArmTest, ::testing::WithParamInterface<TurnCase> {};

// Y is set to 5, a value the scene pose does not have, so a step that wrote only X to the
// transform would fail the orientation check.
TEST_P(RearArmTurn, StepsClampsAndWritesTheWholeTriple) {
    const TurnCase& c = GetParam();
    arm().myRotation_Arrow2 = {c.start, 5, 0};
    if (c.enable) hold({kBoomE});
    if (c.forward) hold({kBoomF});
    if (c.back) hold({kBoomB});
    s.frame(kFrame);
    EXPECT_NEAR(arm().myRotation_Arrow2.x, c.expected, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(arm().myRotation_Arrow2.y, 5) << "the other stored angles are written back unchanged";
    // A joint that takes no step keeps its scene pose.
    const bool stepped = c.enable && (c.forward || c.back);
    glm::quat want = stepped ? tv::quatFromEuler({c.expected, 5, 0}) : tv::quatFromEuler({30, 0, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(glm::dot(boom().transform().localRotation(), want)), 1.0f, 1e-6f) << c.name;
}

// Forward is applied before back, with a clamp after each. From 60, forward gives 70, clamped to
// 60, and back gives 50; from 0, forward gives 10 and back returns to 0. Starts far outside land
// on the nearest limit whichever way they step: -100 goes to -90 or -110, and both clamp to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RearArmTurn,
    ::testing::Values(TurnCase{"forward", 30, true, false, 40}, TurnCase{"back", 30, false, true, 20},
                      TurnCase{"forward stops on the maximum", 55, true, false, 60},
                      TurnCase{"both chords inside the range cancel", 30, true, true, 30},
                      TurnCase{"both chords at the maximum end one step below it", 60, true, true, 50},
                      TurnCase{"both chords at the minimum stay on it", 0, true, true, 0},
                      TurnCase{"stored angle far below the minimum, forward", -100, true, false, 0},
                      TurnCase{"stored angle far below the minimum, back", -100, false, true, 0},
                      TurnCase{"stored angle above the maximum, forward", 300, true, false, 60},
                      TurnCase{"forward without the enable key", 30, true, false, 30, false},
                      TurnCase{"back without the enable key", 30, false, true, 30, false},
                      TurnCase{"enable key alone", 30, false, false, 30}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique, so two case names must not differ in punctuation alone. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RearArmTest, OutOfRangeAngleStaysUntilTheNextStep) {
    arm().myRotation_Arrow2 = {-100, 0, 0};
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().myRotation_Arrow2.x, -100) << "nothing clamps without a step";
}

TEST_F(RearArmTest, SwingDrivesItsOwnAxis) {
    hold({kSwingE, kSwingF});
    s.runFrames(3, kFrame);
    expectNear(arm().myRotation_Arrow1, {0, 210, 0});
    // The enable key stays down from the first chord. Twenty steps back would cover 200 degrees,
    // but 210 is only 110 above the minimum, so the joint arrives after 11 frames and the other
    // nine must leave it there.
    hold({kSwingF}, false);
    hold({kSwingB});
    s.runFrames(20, kFrame);
    EXPECT_NEAR(arm().myRotation_Arrow1.y, 100, 1e-3f) << "stops on its minimum";
}

TEST_F(RearArmTest, JointTurnedElsewhereSnapsBackToTheStoredAnglesOnItsNextStep) {
    boom().transform().setLocalEulerAngles({50, 0, 0});  // a timed animation, angles not stored
    s.frame(kFrame);
    EXPECT_NEAR(boom().transform().localEulerAngles().x, 50, 1e-3f) << "no chord: the joint is left alone";
    // A step taken from the visible pose would give 60 here; 40 shows that the stored angle is the
    // starting point.
    hold({kBoomE, kBoomF});
    s.frame(kFrame);
    EXPECT_NEAR(boom().transform().localEulerAngles().x, 40, 1e-3f) << "stored 30 plus one step";
}

// A sliding joint: arrow0 between (-1,0,0) and (1,0,0), 0.1 m per frame.
struct SlideCase {
    const char* name;
    glm::vec3 start;
    bool forward, back;
    glm::vec3 expected;
};
struct RearArmSlide : RearArmTest, ::testing::WithParamInterface<SlideCase> {};

TEST_P(RearArmSlide, HeadsForItsOwnEnd) {
    const SlideCase& c = GetParam();
    tv::SceneObject& shift = s.object("Machine/Shift");
    // Writing the transform is enough to set the start, because the slide keeps no stored position
    // of its own.
    shift.transform().setLocalPosition(c.start);
    if (c.forward) hold({kShiftE, kShiftF});
    if (c.back) hold({kShiftE, kShiftB});
    s.frame(kFrame);
    expectNear(shift.transform().localPosition(), c.expected, 1e-5f);
}

// The last case starts sqrt(1.25) = 1.118 m from the rear end, so a 0.1 m step covers 0.08944 of
// the way: x becomes -0.08944, and y and z shrink by that share, 0.3 to 0.27317 and 0.4 to
// 0.36422. With both chords at the forward end, the forward move has nowhere to go and only the
// step back counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RearArmSlide,
    ::testing::Values(SlideCase{"forward", {0, 0, 0}, true, false, {0.1f, 0, 0}},
                      SlideCase{"lands exactly on the end", {0.95f, 0, 0}, true, false, {1, 0, 0}},
                      SlideCase{"both chords on the line: no net movement", {0.2f, 0, 0}, true, true, {0.2f, 0, 0}},
                      SlideCase{"both chords at the forward end: one step back", {1, 0, 0}, true, true, {0.9f, 0, 0}},
                      SlideCase{"off the line it heads straight for the end", {0, 0.3f, 0.4f}, false, true,
                                {-0.0894427f, 0.2731672f, 0.3642229f}}));

// The left lift starts at -0.5 and heads for -1, and 0.4 m/s over 0.25 s takes it to -0.6.
TEST_F(RearArmTest, LiftsShareOneSpeed) {
    hold({kLiftE, kLiftB});
    s.frame(kFrame);
    expectNear(s.object("Machine/LiftL").transform().localPosition(), {0, -0.6f, 0}, 1e-5f);
}

// Pitch: the last write in the fixed order lift, lift, arrow0, Arrow1..4, arrow5 wins.
TEST_F(RearArmTest, PitchRisesWhileMovingAndReleaseSetsItBack) {
    hold({kBoomE, kBoomF});
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.14f);
    hold({kBoomE}, false);  // enable released: the joint stops, the pitch stays
    float before = arm().myRotation_Arrow2.x;
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().myRotation_Arrow2.x, before);
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.14f);
    hold({kBoomF}, false);  // the direction key's release resets it, enable or not
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.0f);
}

struct ReleaseOrderCase {
    const char* name;
    int releasedE, releasedF;  // joint whose direction key is released this frame
    int movingE, movingF;      // joint that keeps moving
    float pitch;               // at the end of that frame
};
struct RearArmReleaseOrder : RearArmTest, ::testing::WithParamInterface<ReleaseOrderCase> {};

// The first frame has both joints moving. In the second, one direction key comes up while its
// enable key stays down, so a reset to 1.0 and a raise to 1.14 fall in the same frame. By the
// third the release is over and only the moving joint writes.
TEST_P(RearArmReleaseOrder, LastWriteInJointOrderWins) {
    const ReleaseOrderCase& c = GetParam();
    hold({c.releasedE, c.releasedF, c.movingE, c.movingF});
    s.frame(kFrame);
    hold({c.releasedF}, false);
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), c.pitch) << c.name;
    s.frame(kFrame);
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.14f) << c.name << ": the moving joint sets it again";
}

// The stick comes after the boom, so its 1.14 replaces the boom's reset. The lift comes before the
// boom, so the reset to 1.0 is what remains.
INSTANTIATE_TEST_SUITE_P(Cases, RearArmReleaseOrder,
                         ::testing::Values(ReleaseOrderCase{"mover after the released joint", kBoomE, kBoomF, kStickE,
                                                            kStickF, 1.14f},
                                           ReleaseOrderCase{"mover before the released joint", kBoomE, kBoomF, kLiftE,
                                                            kLiftF, 1.0f}));

// At time scale 0 a held chord still counts as moving, but its step has zero length. The pitch
// therefore follows the keys, not the distance covered.
TEST_F(RearArmTest, PausedFrameMovesNothingButStillSetsThePitch) {
    s.rt().time().setTimeScale(0);
    hold({kBoomE, kBoomF, kShiftE, kShiftF});
    s.frame(kFrame);
    EXPECT_NEAR(arm().myRotation_Arrow2.x, 30, 1e-3f);
    expectNear(s.object("Machine/Shift").transform().localPosition(), {0, 0, 0});
    EXPECT_FLOAT_EQ(arm().hydraulicPitch(), 1.14f);
}

// The rod half hangs on the boom and the cylinder half on the swing, so each boom step changes the
// line between them. Aiming before the joints moved would leave both halves one 10-degree step
// behind, far outside the tolerance.
TEST_F(RearArmTest, PistonHalvesFaceEachOtherAfterTheJointsMove) {
    hold({kBoomE, kBoomF});
    s.runFrames(2, kFrame);
    tv::Transform& cyl = s.object("Machine/Shift/Swing/Cyl").transform();
    tv::Transform& rod = s.object("Machine/Shift/Swing/Boom/Rod").transform();
    glm::vec3 line = glm::normalize(rod.position() - cyl.position());
    expectNear(cyl.forward(), line, 1e-4f);
    expectNear(rod.forward(), -line, 1e-4f);
    glm::vec3 cylPos = cyl.position();
    s.frame(kFrame);
    expectNear(cyl.position(), cylPos);  // only orientations change
}

TEST_F(RearArmTest, PairWithOneHalfMissingIsSkipped) {
    tv::Transform& lone = s.object("Machine/Shift/Swing/Boom/CylC").transform();
    glm::quat before = lone.localRotation();
    hold({kBoomE, kBoomF});
    s.frame(kFrame);
    // The comparison is of the local rotation, since the boom carries this part along and changes
    // its world rotation anyway.
    EXPECT_EQ(lone.localRotation(), before);
}

// Arrow2 has keys but no object, and shares them with Arrow3, so a single chord asks both joints
// to move. The log is cleared first so that messages from earlier tests do not enter the count.
TEST(RearArron, MissingJointLogsOnceAndTheOthersStillMove) {
    tv::Log::clear();
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{R"({"objects": [
      {"name": "M", "components": [{"type": "RearArron", "KeyAB_Arrow2": 97, "KeyFOR_Arrow2": 98,
        "Arrow3": "M/Stick", "KeyAB_Arrow3": 97, "KeyFOR_Arrow3": 98, "speedRear_Arrow3": 40,
        "maxValue_Arrow3": 90}],
       "children": [{"name": "Stick"}]}]})"}};
    s.holdKey('a');
    s.holdKey('b');
    // No idle frame comes before this, so the first of the three frames both starts the controller
    // and takes a step: 3 x 10 degrees gives the 30 expected below.
    s.runFrames(3, kFrame);
    EXPECT_EQ(tv::Log::count("M RearArron: Arrow2 is not set"), 1u);
    EXPECT_NEAR(s.get<RearArron>("M").myRotation_Arrow3.x, 30, 1e-3f);
}

}  // namespace
