/*
 * Checks how updateHand changes the bucket angle kept in RearArron, either by its flags during
 * update() or by a direct call that copies its own vector v. The flag cases look only at the
 * stored angle, while the last test also looks at the bucket's joint.
 */
#include "level/updateHand.h"

#include <gtest/gtest.h>

#include "machine/RearArron.h"
#include "support/HeadlessScene.h"

namespace {

struct HoldCase {
    bool zero, right;
    glm::vec3 expected;
};

class Hold : public ::testing::TestWithParam<HoldCase> {};

// The starting angle has three different non-zero parts, so a part that a flag leaves alone can be
// recognised afterwards.
constexpr const char* kScene = R"({"objects": [
    {"name": "Arm", "components": [{"type": "RearArron", "Arrow4": "Arm/Bucket", "myRotation_Arrow4": [10, 20, 30]},
                                   {"type": "updateHand", "obj": "Arm", "v": [45, 5, 0]}],
     "children": [{"name": "Bucket"}]}]})";

TEST_P(Hold, OverwritesTheStoredBucketAngle) {
    const HoldCase c = GetParam();
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kScene}};
    auto& hand = s.get<updateHand>("Arm");
    hand.zero = c.zero;
    hand.right = c.right;
    // Only updateHand runs its step here: the arm controller would apply the angle to the joint.
    hand.update();
    glm::vec3 got = s.get<RearArron>("Arm").myRotation_Arrow4;
    EXPECT_NEAR(got.x, c.expected.x, 1e-4);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4);
}

// With right alone z keeps its 30, and with both flags z is 0 while y is -76.77301. So right does
// not cancel zero entirely: it overrides y and leaves z to zero.
INSTANTIATE_TEST_SUITE_P(Flags, Hold,
                         ::testing::Values(HoldCase{false, false, {10, 20, 30}}, HoldCase{true, false, {170, 0, 0}},
                                           HoldCase{false, true, {170, -76.77301f, 30}},
                                           HoldCase{true, true, {170, -76.77301f, 0}}));  // right wins

TEST(updateHand, SetmyRotationArrow4StoresAndAppliesV) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kScene}};
    s.get<updateHand>("Arm").setmyRotation_Arrow4();
    EXPECT_EQ(s.get<RearArron>("Arm").myRotation_Arrow4, glm::vec3(45, 5, 0));
    glm::quat want = tv::quatFromEuler({45, 5, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value: a dot product
    // of 1 or -1 both count as a match.
    EXPECT_NEAR(std::abs(glm::dot(s.object("Arm/Bucket").transform().localRotation(), want)), 1.0f, 1e-5f);
}

}  // namespace
