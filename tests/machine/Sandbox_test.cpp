// The sandbox site with the real machine prefab: it loads, stands on its wheels, drives
// forward under throttle and holds still on the ramp with the throttle released.
#include <gtest/gtest.h>


#include "machine/CarControllerEX.h"
#include "machine/FrontArrow.h"
#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/HeadlessScene.h"

namespace {

constexpr float kFrame = 1.0f / 50;

struct SandboxTest : ::testing::Test {
    tvtest::HeadlessScene s;
    tv::SceneObject* machine = nullptr;
    void SetUp() override {
        s.load("content/scenes/sandbox.json");
        machine = &s.object("Machine");
    }
    glm::vec3 pos() { return machine->transform().position(); }
    tv::Rigidbody& body() { return s.get<tv::Rigidbody>("Machine"); }
};

TEST_F(SandboxTest, StandsOnFourWheelsThenDrivesForwardUnderThrottle) {
    s.runSeconds(3, kFrame);
    for (const char* w : {"ColFL", "ColFR", "ColRL", "ColRR"})
        EXPECT_TRUE(s.get<tv::WheelCollider>(std::string("Machine/Wheels/") + w).isGrounded()) << w;
    const glm::vec3 rest = pos();
    EXPECT_NEAR(rest.x, 0, 0.05f);
    EXPECT_NEAR(rest.z, 0, 0.05f) << "the standing brake holds it on flat ground";
    EXPECT_LT(std::fabs(machine->transform().up().y - 1), 0.01f) << "level";

    s.setAxis("Vertical", 1);
    s.runSeconds(3, kFrame);
    const glm::vec3 moved = pos();
    EXPECT_GT(moved.z - rest.z, 3.0f) << "full throttle for 3 s";
    EXPECT_NEAR(moved.x, rest.x, 0.3f) << "straight ahead";
    EXPECT_GT(body().velocity().z, 1.5f);
}

TEST_F(SandboxTest, HoldsStillOnTheRampAtZeroThrottle) {
    // Drive up onto the 12-degree ramp, then let go of the throttle.
    s.setAxis("Vertical", 1);
    double t = 0;
    while (pos().z < 17.5f && t < 20) {
        s.runSeconds(0.1, kFrame);
        t += 0.1;
    }
    ASSERT_GT(pos().z, 17.5f) << "reached the ramp";
    s.setAxis("Vertical", 0);
    s.runSeconds(2, kFrame);  // stop
    const glm::vec3 stopped = pos();
    ASSERT_GT(stopped.y, 0.4f) << "on the slope, not at its foot";
    s.runSeconds(4, kFrame);
    EXPECT_NEAR(pos().z, stopped.z, 0.05f) << "no creeping back down";
    EXPECT_NEAR(pos().y, stopped.y, 0.02f);
    EXPECT_LT(glm::length(body().velocity()), 0.05f);
}

}  // namespace

namespace {

// Other parts of the game find these by path and tag.
TEST_F(SandboxTest, MachineOffersThePartsTheJobsUse) {
    EXPECT_EQ(machine->tag(), "Player");
    EXPECT_NEAR(body().mass(), 7800, 1);
    auto& ra = s.get<RearArron>("Machine/Backhoe");
    const std::string arm = "Machine/Backhoe/arrow0/Arrow1/Arrow2";
    EXPECT_EQ(ra.Arrow2.get(), &s.object(arm));
    EXPECT_EQ(ra.Arrow3.get(), &s.object(arm + "/Arrow3"));
    EXPECT_EQ(ra.Arrow4.get(), &s.object(arm + "/Arrow3/arrow5/Arrow4"));
    const std::string bucket = arm + "/Arrow3/arrow5/Arrow4/Bracket/Bucket";
    auto& trigger = s.object(bucket + "/BucketTrigger");
    EXPECT_EQ(trigger.tag(), "Bucket");
    ASSERT_NE(trigger.getComponent<tv::Collider>(), nullptr);
    EXPECT_TRUE(trigger.getComponent<tv::Collider>()->isTrigger());
    EXPECT_FALSE(s.object(bucket + "/Load").activeSelf()) << "the load shows only once dug";
    auto& loader = s.object("Machine/Loader/Arm/Shape/Plate/Shape/Bucket/LoaderTrigger");
    EXPECT_EQ(loader.tag(), "Loader");
    EXPECT_TRUE(loader.getComponent<tv::Collider>()->isTrigger());
    // The dig's closing pose of the bracket is its rest pose, so resetting it is no jump.
    glm::quat bracket = s.object(arm + "/Arrow3/arrow5/Arrow4/Bracket").transform().localRotation();
    EXPECT_NEAR(std::fabs(glm::dot(bracket, tv::quatFromEuler({180, -90, 0}))), 1.0f, 1e-5f);
}

// A captured start angle outside its joint's limits would snap the joint on its first step.
TEST_F(SandboxTest, EveryJointStartsInsideItsLimits) {
    s.frame(kFrame);
    auto& ra = s.get<RearArron>("Machine/Backhoe");
    struct Joint {
        const char* name;
        float value, lo, hi;
    };
    const Joint joints[] = {
        {"swing", ra.myRotation_Arrow1.y, ra.minValue_Arrow1, ra.maxValue_Arrow1},
        {"boom", ra.myRotation_Arrow2.x, ra.minValue_Arrow2, ra.maxValue_Arrow2},
        {"stick", ra.myRotation_Arrow3.x, ra.minValue_Arrow3, ra.maxValue_Arrow3},
        {"bucket", ra.myRotation_Arrow4.x, ra.minValue_Arrow4, ra.maxValue_Arrow4},
    };
    for (const Joint& j : joints) {
        EXPECT_GE(j.value, j.lo) << j.name;
        EXPECT_LE(j.value, j.hi) << j.name;
    }
    auto& front = s.get<FrontArrow>("Machine/Loader");
    EXPECT_GE(front.armRot.x, front.minArmAngle);
    EXPECT_LE(front.armRot.x, front.maxArmAngle);
    EXPECT_GE(front.plateRot.x, front.minPlateAngle);
    EXPECT_LE(front.plateRot.x, front.maxPlateAngle);
    // Each joint still moves both ways from its start: hold every chord of the loader.
    for (int key : {306, int('n')}) s.holdKey(key);
    const float arm0 = front.armRot.x;
    s.runSeconds(1, kFrame);
    EXPECT_LT(front.armRot.x, arm0 - 10) << "the loader rises";
}

}  // namespace
