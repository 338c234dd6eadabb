// The follow camera's arithmetic on its own: the heading seen from above, the ease the short
// way round at any frame rate, and the pitch that just clears the ground, for either sign.
#include <gtest/gtest.h>

#include "machine/CameraFollow.h"

namespace {

TEST(CameraFollow, HeadingYawOfEachQuarterAndNoneStraightUp) {
    struct Case {
        glm::vec3 forward;
        float yaw;
    } cases[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{-1, 0, 0}, -90}, {{0, -0.5f, -2}, 180}, {{1, 5, 1}, 45}};
    for (const Case& c : cases) {
        auto yaw = headingYaw(c.forward);
        ASSERT_TRUE(yaw) << c.forward.x << " " << c.forward.z;
        EXPECT_NEAR(std::fabs(*yaw) == 180 ? 180 : *yaw, c.yaw, 1e-3f) << c.forward.x << " " << c.forward.z;
    }
    EXPECT_FALSE(headingYaw({0, 1, 0}));
    EXPECT_FALSE(headingYaw({5e-5f, -1, -5e-5f}));
}

TEST(CameraFollow, EasesTheShortWayRoundTheSameAtAnyFrameRate) {
    struct Case {
        float yaw, heading, to;  // `to`: where a long ease ends
    } cases[] = {{0, 90, 90}, {0, -90, -90}, {170, -170, 190}, {-170, 170, -190}, {720, 10, 730}};
    for (const Case& c : cases) EXPECT_NEAR(easeYawToward(c.yaw, c.heading, 50, 1), c.to, 1e-3f) << c.yaw << " to " << c.heading;
    // A second at 60 frames or at 10 covers the same share: 1 − e^(−2).
    float at60 = 0, at10 = 0;
    for (int i = 0; i < 60; ++i) at60 = easeYawToward(at60, 100, 2, 1.0f / 60);
    for (int i = 0; i < 10; ++i) at10 = easeYawToward(at10, 100, 2, 0.1f);
    EXPECT_NEAR(at60, 100 * (1 - std::exp(-2.0f)), 1e-2f);
    EXPECT_NEAR(at10, at60, 1e-2f);
    EXPECT_FLOAT_EQ(easeYawToward(30, 100, 2, 0), 30) << "no time, no turn";
}

TEST(CameraFollow, LowestPitchThatClearsTheGroundAboveOrBelowTheTarget) {
    struct Case {
        float rise, distance, pitch;
    } cases[] = {{5, 10, 30}, {-5, 10, -30}, {0, 10, 0}, {20, 10, 90}, {-20, 10, -90}};
    for (const Case& c : cases) EXPECT_NEAR(lowestPitchAbove(c.rise, c.distance), c.pitch, 1e-3f) << c.rise;
}

}  // namespace
