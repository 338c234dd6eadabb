// FrontBucket and Ticks share one mechanism; each case runs against both.
#include <gtest/gtest.h>

#include <string>

#include "machine/FrontBucket.h"
#include "machine/RearArron.h"
#include "machine/Ticks.h"
#include "support/HeadlessScene.h"

namespace {

// These match KeyAB 97, KeyFOR 98 and KeyBAK 99 in the scene text, so changing one side means
// changing the other. A step needs kE held together with kF or kB.
constexpr int kE = 'a', kF = 'b', kB = 'c';
constexpr float kFrame = 0.25f;  // 40 deg/s: 10 degrees a frame

// Both component types get the same objects, limits and speed; just the field names for the part,
// the sound and the pistons differ. The X angle of 15 on the part is there so a test can see that
// a Z step leaves the other angles alone.
std::string sceneFor(const std::string& type) {
    const bool ticks = type == "Ticks";
    const std::string target = ticks ? "target_Ticks" : "target";
    const std::string sound = ticks ? "soundR" : "soundT";
    const std::string p1 = ticks ? "Piston1A" : "Pis1T", p2 = ticks ? "Piston2A" : "Pis2T";
    return R"({"objects": [
      {"name": "Machine", "components": [{"type": "RearArron"}]},
      {"name": "Joint", "components": [{"type": ")" + type + R"(", "KeyAB": 97, "KeyFOR": 98, "KeyBAK": 99,
         "speed": 40, "minValue": 0, "maxValue": 60, "myRotAxis": "ZAxis",
         ")" + target + R"(": "Joint/Part", ")" + sound + R"(": "Machine",
         ")" + p1 + R"(": "Joint/Cyl", ")" + p2 + R"(": "Joint/Part/Rod"}],
       "children": [
         {"name": "Part", "transform": {"rotation": [15, 0, 30]}, "children": [
           {"name": "Rod", "transform": {"position": [0, 1, 1]}}]},
         {"name": "Cyl", "transform": {"position": [0, -1, 0]}}]}]})";
}

struct JointCase {
    const char* name;
    // Has to lie a multiple of 10 degrees from the scene's 30 and inside 0..60, because the test
    // reaches it in whole frames.
    float start;  // stored Z
    bool forward, back;
    float expected;
};

struct SingleJointScene {
    explicit SingleJointScene(std::string t) : type(std::move(t)) {}
    // Must stay declared before s: members are initialised in declaration order, and the
    // initialiser of s reads type.
    std::string type;
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{sceneFor(type)}};
    tv::SceneObject& part() { return s.object("Joint/Part"); }
    void hold(std::initializer_list<int> keys, bool held = true) {
        for (int k : keys) s.holdKey(k, held);
    }
};

struct SingleJoint : ::testing::TestWithParam<std::tuple<const char*, JointCase>>, SingleJointScene {
    SingleJoint() : SingleJointScene(std::get<0>(GetParam())) {}
};

TEST_P(SingleJoint, StepsLikeTheRearJoints) {
    const JointCase& c = std::get<1>(GetParam());
    s.frame(kFrame);  // start: the stored triple is captured from the part
    ASSERT_NEAR(part().transform().localEulerAngles().z, 30, 1e-3f);
    // The stored triple is private: drive the joint to the case's start in whole steps.
    const int steps = static_cast<int>((c.start - 30) / 10);
    // A start of 60 gives 3 steps forward and a start of 0 gives -3, so three back. A start of 30
    // gives 0: kB goes down, but no frame runs before it is released again.
    hold({kE, steps > 0 ? kF : kB});
    s.runFrames(std::abs(steps), kFrame);
    // Only the direction keys are released. The frame that follows, with kE alone held, must leave
    // the angle where it is.
    hold({kF, kB}, false);
    s.frame(kFrame);
    ASSERT_NEAR(part().transform().localEulerAngles().z, c.start, 1e-3f);

    if (c.forward) hold({kE, kF});
    if (c.back) hold({kE, kB});
    s.frame(kFrame);
    glm::vec3 e = part().transform().localEulerAngles();
    EXPECT_NEAR(e.z, c.expected, 1e-3f) << type << ": " << c.name;
    EXPECT_NEAR(e.x, 15, 1e-3f) << "the other stored angles are written back unchanged";
    // The raised pitch goes with the held chord, not with movement: it is expected even when both
    // chords cancel or the joint is stopped at its limit.
    EXPECT_FLOAT_EQ(s.get<RearArron>("Machine").hydraulicPitch(), (c.forward || c.back) ? 1.14f : 1.0f)
        << "the pitch is the RearArron's";
}

// The cases with both chords pin the order, forward with its clamp first and then back. At 60,
// forward stays clamped at 60 and back gives 50; at 0, forward gives 10 and back returns to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleJoint,
    ::testing::Combine(::testing::Values("FrontBucket", "Ticks"),
                       ::testing::Values(JointCase{"forward", 30, true, false, 40},
                                         JointCase{"back", 30, false, true, 20},
                                         JointCase{"both chords inside cancel", 30, true, true, 30},
                                         JointCase{"both chords at the maximum", 60, true, true, 50},
                                         JointCase{"both chords at the minimum", 0, true, true, 0},
                                         JointCase{"forward clamps on the maximum", 60, true, false, 60})));

struct SingleJointPistons : ::testing::TestWithParam<const char*>, SingleJointScene {
    SingleJointPistons() : SingleJointScene(GetParam()) {}
};

// Rod is a child of the moving Part while Cyl is not, so the line between them changes as the
// joint turns. A dot product of 1 between unit vectors means the same direction, hence the negated
// line for the rod.
TEST_P(SingleJointPistons, PairFacesEachOther) {
    hold({kE, kF});
    s.runFrames(2, kFrame);
    tv::Transform& cyl = s.object("Joint/Cyl").transform();
    tv::Transform& rod = s.object("Joint/Part/Rod").transform();
    glm::vec3 line = glm::normalize(rod.position() - cyl.position());
    EXPECT_NEAR(glm::dot(cyl.forward(), line), 1.0f, 1e-5f) << type;
    EXPECT_NEAR(glm::dot(rod.forward(), -line), 1.0f, 1e-5f) << type;
}

INSTANTIATE_TEST_SUITE_P(Types, SingleJointPistons, ::testing::Values("FrontBucket", "Ticks"));

}  // namespace
