#include <gtest/gtest.h>

#include "machine/CameraOrbitEx.h"
#include "platform/input/Input.h"
#include "MachineExpect.h"
#include "support/HeadlessScene.h"

namespace {

using machinetest::expectNear;

const char* kOrbit = R"({"objects": [
  {"name": "Machine", "transform": {"position": [1, 2, 3]}},
  {"name": "Camera", "components": [{"type": "CameraOrbitEx", "target_Car": "Machine", "distance": 6}]}
]})";

struct OrbitTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kOrbit}};
    CameraOrbitEx& orbit() { return s.get<CameraOrbitEx>("Camera"); }
    tv::Transform& cam() { return s.object("Camera").transform(); }
};

TEST_F(OrbitTest, StartsLevelOnTheTargetsMinusZSideLookingAlongPlusZ) {
    s.frame();
    expectNear(cam().position(), {1, 2, -3});
    expectNear(cam().forward(), {0, 0, 1});
}

TEST_F(OrbitTest, YawTurnsAroundTheTargetAtAFixedGainPerFrame) {
    s.setAxis(tv::Input::kMouseX, 1);
    s.runFrames(9, 0.01f);
    s.runFrames(9, 0.1f);  // the gain ignores the frame time
    EXPECT_NEAR(orbit().yaw(), 18 * 250 * 0.02f, 1e-3f);
}

TEST_F(OrbitTest, PoseFollowsYawAndPitch) {
    s.setAxis(tv::Input::kMouseX, 0.2f);  // +1 degree of yaw a frame
    s.runFrames(90);
    s.setAxis(tv::Input::kMouseX, 0);
    s.frame();
    EXPECT_NEAR(orbit().yaw(), 90, 1e-3f);
    expectNear(cam().position(), {-5, 2, 3});
    expectNear(cam().forward(), {1, 0, 0});
    s.setAxis(tv::Input::kMouseY, -1.0f / 2.4f);  // +1 degree of pitch a frame: looks down
    s.runFrames(30);
    EXPECT_NEAR(orbit().pitch(), 30, 1e-3f);
    glm::vec3 toTarget = glm::vec3(1, 2, 3) - cam().position();
    EXPECT_NEAR(glm::length(toTarget), 6, 1e-3f);
    expectNear(cam().forward(), glm::normalize(toTarget));
    EXPECT_GT(cam().position().y, 2) << "pitching down lifts the camera above the target";
}

struct PitchCase {
    float axis;
    float limit;
};
struct OrbitPitch : OrbitTest, ::testing::WithParamInterface<PitchCase> {};

TEST_P(OrbitPitch, ClampedWhileYawGoesOnWithoutLimit) {
    s.setAxis(tv::Input::kMouseY, GetParam().axis);
    s.setAxis(tv::Input::kMouseX, 1);
    s.runFrames(200);
    EXPECT_FLOAT_EQ(orbit().pitch(), GetParam().limit);
    EXPECT_NEAR(orbit().yaw(), 200 * 5.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Limits, OrbitPitch, ::testing::Values(PitchCase{-1, 85}, PitchCase{1, -30}));

TEST_F(OrbitTest, ZoomStepsOneUnitPerFrameWithoutBoundEvenWithoutTarget) {
    s.setAxis(tv::Input::kScroll, 1);
    s.runFrames(8);
    EXPECT_FLOAT_EQ(orbit().distance, -2);
    s.setAxis(tv::Input::kScroll, 0);
    s.frame();
    expectNear(cam().position(), {1, 2, 5});  // below 0 the camera passes to the other side
    s.scene().destroy(s.object("Machine"));
    s.frame();
    s.setAxis(tv::Input::kScroll, -0.5f);
    s.runFrames(3);
    EXPECT_FLOAT_EQ(orbit().distance, 1);
}

TEST_F(OrbitTest, RightShiftFreezesTheLookUntilReleased) {
    s.holdKey(tv::keys::kRightShift);
    s.frame();
    s.setAxis(tv::Input::kMouseX, 1);
    s.setAxis(tv::Input::kMouseY, 1);
    s.runFrames(10);
    EXPECT_FLOAT_EQ(orbit().yaw(), 0);
    EXPECT_FLOAT_EQ(orbit().pitch(), 0);
    s.holdKey(tv::keys::kRightShift, false);
    s.frame();
    EXPECT_FLOAT_EQ(orbit().yawGain(), 250);
    EXPECT_FLOAT_EQ(orbit().pitchGain(), 120);
    s.frame();
    EXPECT_NEAR(orbit().yaw(), 5, 1e-4f);
}

}  // namespace
