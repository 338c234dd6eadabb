/*
 * Checks that the component turns its object by a set angle per frame, whatever the time scale, by
 * comparing the rotation after ten frames with one built by hand.
 */
#include <gtest/gtest.h>

#include "machine/WheelMover.h"
#include "support/HeadlessScene.h"

namespace {

TEST(WheelMover, TurnsAFixedAmountPerFrameAboutItsLocalAxesEvenWhenPaused) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{R"({"objects": [
      {"name": "Wheel", "transform": {"rotation": [0, 90, 0]},
       "components": [{"type": "WheelMover", "turnSpeed": 3, "X": true, "direction": -1}]},
      {"name": "Fan", "components": [{"type": "WheelMover", "X": true, "Y": true}]}]})"}};
    s.rt().time().setTimeScale(0);
    s.runFrames(10);
    // 3 degrees a frame, direction -1, ten frames: -30 about X, applied after the starting 90
    // about Y. The absolute dot is used because q and -q are the same rotation.
    glm::quat want = tv::quatFromEuler({0, 90, 0}) * tv::quatFromEuler({-30, 0, 0});
    EXPECT_NEAR(std::fabs(glm::dot(s.object("Wheel").transform().localRotation(), want)), 1.0f, 1e-5f);
    // X then Y within each frame, each about the object's own axes.
    glm::quat step = tv::quatFromEuler({10, 0, 0}) * tv::quatFromEuler({0, 10, 0});
    glm::quat fan{1, 0, 0, 0};
    for (int i = 0; i < 10; ++i) fan = fan * step;
    EXPECT_NEAR(std::fabs(glm::dot(s.object("Fan").transform().localRotation(), fan)), 1.0f, 1e-5f);
}

}  // namespace
