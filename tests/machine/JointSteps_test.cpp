#include <gtest/gtest.h>

#include "machine/JointSteps.h"
#include "platform/core/Scene.h"
#include "support/HeadlessScene.h"

namespace {

struct WrapCase {
    const char* name;
    float stored, delta, minValue, maxValue, expected;
};
struct RotateAcrossZero : ::testing::TestWithParam<WrapCase> {};

TEST_P(RotateAcrossZero, AReportedAngleIsReadInTheLimitsOwnRange) {
    const WrapCase& c = GetParam();
    tvtest::HeadlessScene s;
    auto& joint = s.scene().createObject("Stick");
    glm::vec3 stored{c.stored, 0, 0};
    joints::rotateStep(joint, stored, 0, c.delta, c.minValue, c.maxValue);
    EXPECT_NEAR(stored.x, c.expected, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotateAcrossZero,
    ::testing::Values(
        // A dump stores the stick's reported 345 (= -15); its next step must go on from -15.
        WrapCase{"reported 345 inside -20..125 is -15", 345, 2, -20, 125, -13},
        WrapCase{"reported 350 inside -65..8 is -10", 350, -1, -65, 8, -11},
        // No turn of the angle lies inside: it clamps as before.
        WrapCase{"far below the minimum clamps", -100, 1, 0, 60, 0},
        WrapCase{"above the maximum clamps", 300, 1, 0, 60, 60},
        WrapCase{"limits in reported form never wrap", 10, 1, 300, 350, 300}));

}  // namespace
